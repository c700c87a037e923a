#include "forum/forum_page.h"

#include <utility>

#include "text/byte_buffer.h"
#include "web/fetch_web_page.h"

namespace forum {

using text::ByteBuffer;
using text::bytes_to_text;
using text::Text;
using web::fetch_web_page;
using web::InternetClient;

namespace {

constexpr int32_t kGetMethod = 0;
constexpr int32_t kPostMethod = 1;

}  // namespace

ForumPage fetch_forum_page(InternetClient& internet, const Text& url,
                           const std::optional<Text>& form) {
  ForumPage page;
  ByteBuffer body =
      fetch_web_page(internet, url, form ? kPostMethod : kGetMethod, form.value_or(Text()), nullptr,
                     nullptr, nullptr, nullptr, false, nullptr, {}, &page.status);
  if (page.status.page_came()) page.text = bytes_to_text(std::move(body));
  return page;
}

}  // namespace forum
