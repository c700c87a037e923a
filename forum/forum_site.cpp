#include "forum/forum_site.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "text/code_page.h"
#include "text/text_primitives.h"

namespace forum {

using text::gbk_from_utf8;
using text::join_texts;
using text::lower_case_text;
using text::number_to_text;
using text::Text;

namespace {

// The form token the search form is posted with when no page has given the session's own.
constexpr char kFormHash[] = "d2f09c7e";

// text with every character that means something in a pattern escaped, so that it matches only
// itself. Double-byte characters are copied whole: their second byte may look like "\\" or "|".
Text pattern_escaped(const Text& text) {
  static constexpr std::string_view kMetacharacters = R"(\^$.|?*+()[]{})";
  Text escaped;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80 && i + 1 < text.size()) {
      escaped.append(text, i, 2);
      ++i;
      continue;
    }
    if (kMetacharacters.find(text[i]) != std::string_view::npos) escaped += '\\';
    escaped += text[i];
  }
  return escaped;
}

// The forum's address and "/" before a thread link, or nothing: the page may write it either way.
Text optional_forum_address(const Text& base_url) {
  return join_texts("(?:", pattern_escaped(base_url), "/)?");
}

// Each part of a row is found at one place only, and no gap runs into the next row: a listing
// row's gaps stop before the next icon link (every row has one, pinned rows too), a search
// row's before the next thread link, and link text never leaves its link. So a row the page
// lays out otherwise, an anonymous one say, takes nothing from the row after it, and a page
// built to make the patterns try part after part costs each row about its own length.
//
// A listing row's gaps run up to its first title link and then up to its first <cite>. They
// are written as runs of characters that cannot start what ends them, each run taken whole, so
// the engine does not try the look-ahead at every character of a row.
constexpr char kGapBeforeTitle[] = R"re([^新c]*(?:(?:新(?!窗口打开)|c(?!lass="s xst"))[^新c]*)*)re";
constexpr char kGapBeforeAuthor[] = R"re([^新<]*(?:(?:新(?!窗口打开)|<(?!cite>))[^新<]*)*)re";

Text search_thread_link(const Text& base_url) {
  return join_texts(R"re(<a href=")re", optional_forum_address(base_url),
                    R"re(forum\.php\?mod=viewthread)re");
}

// Link text, on one line, up to the link's end.
constexpr char kLinkText[] = R"re(((?:(?!</?a[\s>]).)*+))re";
// A result title with its highlighting, on one line, up to the link's end. The forum allows 80
// characters and its highlighting adds about 30 a place; the look-ahead, a run of one class the
// engine takes whole, bounds the title, so a page that writes a title of megabytes costs this
// bound for each place the engine tries: such a title is passed over and the rows after it are
// still found. (A bounded repeat of a group would be copied that many times into the pattern.)
constexpr char kResultTitle[] = R"re((?=[^\r\n]{0,2000}?</a>)((?:(?!</?a[\s>]).)*?))re";

// The name in an author's place, blanks around it left out: the text of the author link, or
// the text the forum writes instead of a link for an anonymous thread (possibly nothing). It
// is read only where a "<" follows, and then found at the first try: without the look ahead, a
// long run of blanks with no "<" behind it would be shared out between the blanks before and
// after an empty name in every possible way.
constexpr char kAuthorName[] =
    R"re((?=[^<]*<)\s*(?:<a [^>]*>(?=[^<]*<)\s*)?((?:[^<\s](?:[^<]*[^<\s])?)?)\s*<)re";

// The cells after a listing row's author: the counts, "<td class="num"><a ...>22</a><em>5689</em>
// </td>", then the last reply's, its poster and its time, "<cite><a ...>name</a></cite><em><a
// ...>2014-1-20 23:49</a></em>" or, for a recent one, "<span title="2014-1-20 23:49">3&nbsp;天前
// </span>" in place of the time. Groups: replies, views, poster, the time the span's title
// gives, the time shown. The counts are looked for only within 500 characters of the author
// (the forum writes about 80 between them), and the gap up to them stops before the next row's
// icon link; every other run is bounded. So a row without them costs a bounded look, not the
// rest of the page.
constexpr char kRowDetails[] =
    R"re((?:(?=[\s\S]{0,500}?<td class="num">))re"
    R"re([^新<]*+(?:(?:新(?!窗口打开)|<(?!td class="num">))[^新<]*+)*+<td class="num">\s*+)re"
    R"re((?:<a [^>]{0,500}>)?([^<]{0,20})(?:</a>)?\s*+<em>([^<]{0,20})</em>\s*+</td>\s*+)re"
    R"re(<td class="by">\s*+<cite>\s*+(?:<a [^>]{0,500}>)?([^<]{0,100})(?:</a>)?\s*+</cite>\s*+)re"
    R"re(<em>\s*+(?:<a [^>]{0,500}>)?\s*+(?:<span(?: title="([^"<>]{0,40})")?[^>]{0,100}>)?)re"
    R"re(([^<]{0,40})(?=<))?)re";

// Where the highlighting tag that starts at text[start] ("<strong>", "<font color=...>" and
// their closing tags) ends, one past its ">"; 0 when no such tag starts there.
size_t highlight_tag_end(const Text& text, size_t start) {
  size_t name_start = start + 1;
  if (name_start < text.size() && text[name_start] == '/') ++name_start;
  for (const std::string_view name : {std::string_view("strong"), std::string_view("font")}) {
    const size_t after_name = name_start + name.size();
    if (after_name >= text.size() ||
        lower_case_text(text.substr(name_start, name.size())) != Text(name)) {
      continue;
    }
    if (text[after_name] != '>' && text[after_name] != ' ') continue;
    const size_t close = text.find('>', after_name);
    return close == Text::npos ? 0 : close + 1;
  }
  return 0;
}

// A row's icon link is titled with the thread's states, each followed by " - ", before
// "新窗口打开". Pinned threads carry "本版置顶主题", "分类置顶主题" or "全局置顶主题" there, which
// is not among the states below, so they are left out. The counts and the last reply stand in
// the cells after the author's; a row without them is still a row, with those groups empty.
Text make_listing_row_pattern(const Text& base_url) {
  const Text icon_title = gbk_from_utf8(
      R"re(" title="((?:(?:有新回复|关闭的主题|投票|商品|悬赏|活动|辩论) - )*)新窗口打开")re");
  return join_texts(
      R"re(<a href=")re", optional_forum_address(base_url), R"re((thread-\d+-1-\d+\.html))re",
      icon_title, "(", gbk_from_utf8(kGapBeforeTitle), ")", R"re(class="s xst">)re", kLinkText,
      "</a>(", gbk_from_utf8(kGapBeforeAuthor), ")<cite>", kAuthorName, gbk_from_utf8(kRowDetails));
}

// In the page each "&" of a thread link is written "&amp;"; the "amp;" stays outside the groups,
// so the joined address has plain "&". Below the title the counts stand as
// "22 个回复 - 5689 次查看"; the row's last line is
// "<span>time</span> - <span>author</span> - <span>board</span>", the time the post's.
// A row without counts or time is still a row, with those groups empty.
Text make_search_row_pattern(const Text& base_url) {
  const Text counts = gbk_from_utf8(
      R"re((?:\s*+</h3>\s*+<p class="xg1">\s*+(\d{1,9})\s*+个回复\s*+-\s*+(\d{1,9})\s*+次查看)?)re");
  const Text gap = join_texts("(?:(?!", search_thread_link(base_url), R"re()[\s\S])*?)re");
  return join_texts(
      R"re(<a href=")re", optional_forum_address(base_url),
      R"re((forum\.php\?mod=viewthread&)amp.(tid=\d*?&)amp.(highlight=[^"\r\n]*)"[^>]*>)re",
      kResultTitle, "</a>", counts, gap, R"re((?:<span>([^<]{0,40}))?</span>\s*-\s*<span>)re",
      kAuthorName);
}

}  // namespace

Site::Site(Text base_url)
    : base_url_(std::move(base_url)),
      listing_row_pattern_(make_listing_row_pattern(base_url_)),
      search_row_pattern_(make_search_row_pattern(base_url_)) {}

Text Site::forum_page_address(const Text& relative_address) const {
  return join_texts(base_url_, "/", relative_address);
}

Text Site::listing_page_url(const Text& page) const {
  return join_texts(base_url_, "/forum-98-", page, ".html");
}

const Text& page_count_pattern() {
  static const Text pattern = gbk_from_utf8(R"re(<span title="共 (\d{1,9}) 页">)re");
  return pattern;
}

Text Site::search_form_url() const { return join_texts(base_url_, "/search.php?searchsubmit=yes"); }

// The forum takes the board to search in "srchfid[]", as its form sends it; "srhfid" only
// chooses what its board menu shows.
Text Site::search_form_body(const Text& encoded_keyword, const Text& form_hash) const {
  return join_texts("mod=forum&formhash=", form_hash.empty() ? Text(kFormHash) : form_hash,
                    "&srchtype=title&srhfid=98&srchfid%5B%5D=98&srhlocality=forum%3A%3Aforumdisplay"
                    "&srchtxt=",
                    encoded_keyword, "&searchsubmit=true");
}

const Text& form_hash_field() {
  static const Text field = R"(<input type="hidden" name="formhash" value=")";
  return field;
}

Text Site::search_result_address(const Text& location) const {
  const Text& base = base_url_;
  const bool printable = std::all_of(location.begin(), location.end(), [](char c) {
    return static_cast<unsigned char>(c) > 0x20 && c != 0x7F;
  });
  if (location.empty() || !printable) return {};
  if (location.starts_with(join_texts(base, "/"))) return location;
  if (location.find("://") != Text::npos || location.starts_with("//")) return {};
  if (location.starts_with("/")) {
    // A path counts from the forum's host, whatever path the forum itself stands under.
    const size_t host_start = base.find("://");
    const size_t path_start = base.find('/', host_start == Text::npos ? 0 : host_start + 3);
    return join_texts(base.substr(0, path_start), location);
  }
  return join_texts(base, "/", location);
}

Text Site::search_result_page_url(const Text& result_address, int32_t page) const {
  return join_texts(result_address, "&page=", number_to_text(page));
}

const Text& search_page_link_pattern() {
  static const Text pattern = R"re(&amp;page=(\d{1,9})")re";
  return pattern;
}

Text without_highlight_markup(const Text& title_html) {
  // "<" and ">" never stand inside a GBK double-byte character, whose second byte is 0x40 or more.
  Text title;
  title.reserve(title_html.size());
  size_t i = 0;
  while (i < title_html.size()) {
    const size_t tag_end = title_html[i] == '<' ? highlight_tag_end(title_html, i) : 0;
    if (tag_end > 0) {
      i = tag_end;
    } else {
      title += title_html[i++];
    }
  }
  return title;
}

const Text& forum_message_pattern() {
  static const Text pattern = R"re(<div id="messagetext"[^>]{0,200}>\s*<p>([\s\S]{0,2000}?)</p>)re";
  return pattern;
}

}  // namespace forum
