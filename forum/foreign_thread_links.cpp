#include "forum/foreign_thread_links.h"

#include "forum/forum_site.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace forum {

using regex::RegexObject;
using text::gbk_from_utf8;
using text::join_texts;
using text::lower_case_text;
using text::Text;
using window::Control;
using window::Property;
using window::WindowServices;

namespace {

// A thread link written with a forum's address in front: group 1 is that address, without the
// slash before "thread-". Bounded, since the note shows it.
constexpr char kAddressedThreadLink[] =
    R"re(<a href="(https?://[^"\s/<>]{1,100}(?:/[^"\s<>]{0,200}?)?)/thread-\d+-1-\d+\.html")re";

}  // namespace

void show_foreign_thread_links(const Site& site, WindowServices& window, RegexObject& regex,
                               const std::shared_ptr<const Text>& page) {
  static const Text prefix = gbk_from_utf8("论坛页面中的帖子地址为 ");
  static const Text suffix = gbk_from_utf8("，与所给地址不一致");
  if (!regex.find_matches(kAddressedThreadLink, page)) return;
  const Text own = lower_case_text(site.base_url());
  for (int32_t match = 1; match <= regex.match_count(); ++match) {
    const Text address = regex.submatch_text(match, 1);
    if (lower_case_text(address) == own) continue;
    window.write_text(Control::kStatusNote, Property::kText, join_texts(prefix, address, suffix));
    return;
  }
}

}  // namespace forum
