#include "forum/forum_site.h"

#include "text/code_page.h"
#include "text/text_primitives.h"

namespace {

// The form-hash token the search form is always posted with.
constexpr char kFormHash[] = "d2f09c7e";

}  // namespace

namespace {

Text& chosen_base_url() {
  static Text base = FORUM_BASE_URL;
  return base;
}

}  // namespace

const Text& forum_base_url() { return chosen_base_url(); }

void set_forum_base_url(const Text& base_url) { chosen_base_url() = base_url; }

Text listing_page_url(const Text& page) {
  return join_texts(forum_base_url(), "/forum-98-", page, ".html");
}

const Text& page_count_pattern() {
  static const Text pattern = gbk_from_utf8(R"re(<span title="共 (\d+) 页">)re");
  return pattern;
}

// The base URL goes into the pattern as it stands, so its dots match any character.
Text listing_row_pattern_for(const Text& base_url) {
  static const Text title_attribute = gbk_from_utf8(R"re(" title="新窗口打开")re");
  return join_texts(R"re(<a href="()re", base_url, R"re(/thread-\d+-1-\d+\.html))re",
                    title_attribute,
                    R"re([\s|\S]*?class="s xst">(.*?)</a>[\s|\S]*?#.*?;">(.*?)</a>)re");
}

const Text& listing_row_pattern() {
  static const Text pattern = listing_row_pattern_for(forum_base_url());
  return pattern;
}

Text search_form_url() { return join_texts(forum_base_url(), "/search.php?searchsubmit=yes"); }

Text search_form_body(const Text& encoded_keyword) {
  return join_texts("mod=forum&formhash=", kFormHash,
                    "&srchtype=title&srhfid=98&srhlocality=forum%3A%3Aforumdisplay&srchtxt=",
                    encoded_keyword, "&searchsubmit=true");
}

const Text& search_pager_pattern() {
  static const Text pattern =
      R"re((mod=forum&searchid=\d+&orderby=lastpost&ascdesc=desc&searchsubmit=yes&)amp;(page=)(\d{1,3})">)re";
  return pattern;
}

Text search_result_url(const Text& query_stem, const Text& page_key, const Text& page_number) {
  return join_texts(forum_base_url(), "/search.php?", query_stem, page_key, page_number);
}

// Here each dot of the base URL is escaped. In the page each "&" of a thread link is written
// "&amp;"; the "amp;" stays outside the groups, so the joined address has plain "&".
Text search_row_pattern_for(const Text& base_url) {
  return join_texts(
      R"re(<a href="()re", replace_in_text(base_url, ".", R"re(\.)re"),
      R"re(/forum\.php\?mod=viewthread&)amp.(tid=\d*?&)amp.(highlight=.*?)"[\s|\S]*?>(.*?))re"
      R"re(<strong><font color=".*?">(.*?)</font></strong>(.*?)</a>[\s|\S]*?>(.*?)</a>)re");
}

const Text& search_row_pattern() {
  static const Text pattern = search_row_pattern_for(forum_base_url());
  return pattern;
}
