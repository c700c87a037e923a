/*
 * Builds the demo forum's title search. title_search_hits picks the indexes of matching threads.
 * search_result_page renders one result page from a TitleSearch: it fills the page template,
 * appends a row for each hit on that page and adds a pager. The GBK page pieces are converted from
 * UTF-8 once, in the static ResultParts that result_parts hands out. The address helpers build the
 * absolute URLs a browser follows, with plain "&", while result rows write relative links with
 * "&amp;".
 */
#include "demo_forum/title_search.h"

#include <algorithm>
#include <string>

#include "demo_forum/html_text.h"
#include "demo_forum/page_layout.h"
#include "text/code_page.h"
#include "text/text_primitives.h"
#include "text/url_encoding.h"

namespace demo_forum {

using text::find_in_text;
using text::gbk_from_utf8;
using text::join_texts;
using text::length_of_text;
using text::replace_in_text;
using text::Text;
using text::url_encode;

namespace {

// search_result_page fills the $keyword$ and $count$ slots through fill. $keyword$ stands twice,
// in the form's input value and in the heading.
constexpr const char* kResultTop = R"html(<div id="ct" class="cl w">
<div class="mw">
<form class="searchform" method="post" autocomplete="off" action="search.php?mod=forum" onsubmit="if($('scform_srchtxt')) searchFocus($('scform_srchtxt'));">
<input type="hidden" name="formhash" value="d2f09c7e" />
<table width="100%" cellspacing="0" cellpadding="0">
<tr>
<td class="td_srchtxt" id="scform_srchtxt_td"><input type="text" id="scform_srchtxt" name="srchtxt" size="65" maxlength="40" value="$keyword$" class="px" /></td>
<td class="td_srchbtn"><input type="hidden" name="searchsubmit" value="yes" /><button type="submit" id="scform_submit" class="pn pnc"><strong>搜索</strong></button></td>
</tr>
</table>
</form>
<div class="tl">
<div class="sttl mbn">
<h2>结果: <em>找到 “<span class="emfont">$keyword$</span>” 相关内容 $count$ 个</em></h2>
</div>
<div class="slst mtw" id="threadlist">
<ul>
)html";

constexpr const char* kResultBottom = R"html(</ul>
</div>
$pager$
</div>
</div>
</div>
)html";

// Each member is converted from UTF-8 to GBK only when the single function-local static in
// result_parts is built on its first call.
struct ResultParts {
  Text top = gbk_from_utf8(kResultTop);
  Text bottom = gbk_from_utf8(kResultBottom);
  Text title = gbk_from_utf8("搜索 - 源码分享");
  Text breadcrumb = gbk_from_utf8("<a href=\"search.php\">搜索</a>");
  Text no_results = gbk_from_utf8("<p class=\"emp xs2 xg2\">对不起，没有找到匹配结果。</p>\n");
  Text replies = gbk_from_utf8(" 个回复 - ");
  Text views = gbk_from_utf8(" 次查看</p>\n<p>");
  Text excerpt = gbk_from_utf8("：源码已打包上传到附件，解压密码为论坛网址。</p>\n<p>\n<span>");
  Text board = gbk_from_utf8(
      "</span>\n -\n<span><a href=\"forum-98-1.html\" target=\"_blank\" "
      "class=\"xi1\">源码分享</a></span>\n</p>\n</li>\n");
  Text other_board = gbk_from_utf8(
      "</span>\n -\n<span><a href=\"forum-97-1.html\" target=\"_blank\" "
      "class=\"xi1\">编程问答</a></span>\n</p>\n</li>\n");
  Text jump = gbk_from_utf8(
      "<label><input type=\"text\" name=\"custompage\" class=\"px\" size=\"2\" "
      "title=\"输入页码，按回车快速跳转\" value=\"");
  Text total_open = gbk_from_utf8(" /><span title=\"共 ");
  Text total_middle = gbk_from_utf8(" 页\"> / ");
  Text total_close = gbk_from_utf8(" 页</span></label>");
  Text next = gbk_from_utf8("下一页");
};

const ResultParts& result_parts() {
  static const ResultParts kParts;
  return kParts;
}

// Takes the page by value, replaces slot after slot in the order given and returns the filled
// copy.
Text fill(Text page, std::initializer_list<std::pair<const char*, std::string_view>> slots) {
  for (const auto& [slot, value] : slots) page = replace_in_text(page, slot, Text(value));
  return page;
}

// The result pager, as the forum writes it: a window of at most kPagerPages numbered pages
// around the current one, which is not linked, and beyond that many pages the first and the
// last page and the count.
Text result_pager(const TitleSearch& search, int32_t page, int32_t page_count) {
  // A single page, which includes a search with no hits, has no pager at all, and
  // search_result_page then fills $pager$ with an empty text.
  if (page_count <= 1) return {};
  const ResultParts& parts = result_parts();
  const Text link = join_texts("search.php?", search_query(search.searchid), "&amp;page=");
  int32_t from = 1;
  int32_t to = page_count;
  if (page_count > kPagerPages) {
    // The window puts the current page fifth of ten where it can, and is pushed back at either
    // end. With 37 pages, page 15 gives 11..20, page 1 gives 1..10, and page 37 gives 28..37.
    from = std::clamp(page - kPagerPages / 2 + 1, 1, page_count - kPagerPages + 1);
    to = from + kPagerPages - 1;
  }
  Text pager = "<div class=\"pgs cl mbm\"><div class=\"pg\">";
  // The first page gets its own link only when the window does not start at it; the last page
  // below is treated the same way.
  if (from > 1) append_texts(pager, "<a href=\"", link, "1\" class=\"first\">1 ...</a>");
  if (page > 1) {
    append_texts(pager, "<a href=\"", link, std::to_string(page - 1),
                 "\" class=\"prev\">&nbsp;&nbsp;</a>");
  }
  for (int32_t p = from; p <= to; ++p) {
    const std::string number = std::to_string(p);
    if (p == page) {
      append_texts(pager, "<strong>", number, "</strong>");
    } else {
      append_texts(pager, "<a href=\"", link, number, "\">", number, "</a>");
    }
  }
  const std::string count = std::to_string(page_count);
  if (to < page_count) {
    append_texts(pager, "<a href=\"", link, count, "\" class=\"last\">... ", count, "</a>");
  }
  // The jump box and the page count appear only beyond kPagerPages pages. On Enter, the jump box
  // sends the browser to the link followed by the typed number.
  if (page_count > kPagerPages) {
    append_texts(pager, parts.jump, std::to_string(page),
                 "\" onkeydown=\"if(event.keyCode==13) {window.location='", link,
                 "'+this.value;; doane(event);}\"", parts.total_open, count, parts.total_middle,
                 count, parts.total_close);
  }
  if (page < page_count) {
    append_texts(pager, "<a href=\"", link, std::to_string(page + 1), "\" class=\"nxt\">",
                 parts.next, "</a>");
  }
  pager += "</div></div>";
  return pager;
}

// A row links its thread relative to the forum, as the forum writes it. An anonymous thread's
// author is the forum's anonymous name in place of a link.
void append_result_row(Text& page, const BoardThread& thread, const Text& keyword) {
  const ResultParts& parts = result_parts();
  const std::string tid = std::to_string(thread.tid);
  // The title goes in twice: highlighted in the link and escaped in the excerpt line. The
  // keyword's highlight parameter is percent-encoded rather than HTML-escaped.
  append_texts(page, "<li class=\"pbw\" id=\"", tid, "\">\n<h3 class=\"xs3\">\n<a href=\"",
               "forum.php?mod=viewthread&amp;tid=", tid,
               "&amp;highlight=", url_encode(keyword, true), "\" target=\"_blank\" >",
               highlighted_title(thread.title, keyword), "</a>\n</h3>\n<p class=\"xg1\">",
               std::to_string(thread.replies), parts.replies, std::to_string(thread.views),
               parts.views, html_escape(thread.title), parts.excerpt, thread.posted_at,
               "</span>\n -\n<span>\n");
  // An empty author marks an anonymous thread. Its row shows shown_author's name instead of a link
  // to a space.
  if (thread.author.empty()) {
    append_texts(page, shown_author(thread), "\n");
  } else {
    append_texts(page, "<a href=\"home.php?mod=space&amp;uid=", std::to_string(thread.author_uid),
                 "\" target=\"_blank\">", html_escape(thread.author), "</a>\n");
  }
  // Threads of board kBoardId link back to that board; a thread with any other fid is shown under
  // the other board.
  page += thread.fid == kBoardId ? parts.board : parts.other_board;
}

}  // namespace

std::vector<int32_t> title_search_hits(const std::vector<BoardThread>& threads,
                                       const Text& keyword) {
  std::vector<int32_t> hits;
  if (keyword.empty()) return hits;
  for (size_t i = 0; i < threads.size(); ++i) {
    // find_in_text returns a 1-based position, or 0 for no match. Here the true argument lets
    // ASCII letters match without regard to case, unlike the highlighting.
    if (find_in_text(threads[i].title, keyword, 1, true) > 0) {
      hits.push_back(static_cast<int32_t>(i));
    }
  }
  return hits;
}

int32_t search_page_count(size_t hit_count) {
  // Rounds up: 10 hits give 1 page and 11 give 2. Zero hits give 0, which max lifts to 1.
  return std::max<int32_t>(
      1, static_cast<int32_t>((hit_count + kResultsPerPage - 1) / kResultsPerPage));
}

Text highlighted_title(const Text& title, const Text& keyword) {
  static constexpr std::string_view kOpen = R"(<strong><font color="#ff0000">)";
  static constexpr std::string_view kClose = "</font></strong>";
  const Text escaped = html_escape(title);
  const Text escaped_keyword = html_escape(keyword);
  // An empty keyword leaves the escaped title unhighlighted, and the loop below depends on a
  // non-empty keyword to move forward.
  if (escaped_keyword.empty()) return escaped;
  Text html;
  size_t copied = 0;
  // Each search resumes just past the previous match, so matches never overlap. For example,
  // "abab" with "ab" finds positions 1 and 3 and wraps both.
  for (int32_t at = find_in_text(escaped, escaped_keyword, 1, false); at > 0;
       at = find_in_text(escaped, escaped_keyword, at + length_of_text(escaped_keyword), false)) {
    // Positions count from 1, so start is the byte offset of the match in escaped. copied marks
    // how much of escaped is already in html.
    const size_t start = static_cast<size_t>(at - 1);
    append_texts(html, std::string_view(escaped).substr(copied, start - copied), kOpen,
                 escaped_keyword, kClose);
    copied = start + escaped_keyword.size();
  }
  append_texts(html, std::string_view(escaped).substr(copied));
  return html;
}

Text search_query(int32_t searchid) {
  return join_texts("mod=forum&searchid=", std::to_string(searchid),
                    "&orderby=lastpost&ascdesc=desc&searchsubmit=yes");
}

// Unlike the rows, these addresses are absolute under base_url and use plain "&".
Text first_result_url(const Text& base_url, const TitleSearch& search) {
  return join_texts(base_url, "/search.php?", search_query(search.searchid),
                    "&kw=", url_encode(search.keyword, true));
}

Text result_thread_url(const Text& base_url, int32_t tid, const Text& keyword) {
  return join_texts(base_url, "/forum.php?mod=viewthread&tid=", std::to_string(tid),
                    "&highlight=", url_encode(keyword, true));
}

Text search_result_page(const Text& base_url, const TitleSearch& search, int32_t page) {
  const ResultParts& parts = result_parts();
  const int32_t page_count = search_page_count(search.hits.size());
  // Clamping makes a page number of 0, a negative number or one past the end show the nearest page
  // that exists.
  page = std::clamp(page, 1, page_count);
  // The escaped keyword goes into the template. The rows get the raw keyword, because
  // append_result_row escapes and encodes it itself.
  const Text keyword = html_escape(search.keyword);
  Text html = join_texts(
      page_top(base_url, parts.title, parts.breadcrumb),
      fill(parts.top, {{"$keyword$", keyword}, {"$count$", std::to_string(search.hits.size())}}));
  // With no hits the notice is shown, and the row loop below runs zero times, since first and end
  // are both 0.
  if (search.hits.empty()) html += parts.no_results;
  // Page 2 of 15 hits shows hits 10 to 14. end is capped, so the last page may hold fewer than ten
  // rows.
  const size_t first = static_cast<size_t>(page - 1) * kResultsPerPage;
  const size_t end = std::min(search.hits.size(), first + kResultsPerPage);
  for (size_t i = first; i < end; ++i) {
    append_result_row(html, *search.hits[i], search.keyword);
  }
  append_texts(html, fill(parts.bottom, {{"$pager$", result_pager(search, page, page_count)}}),
               page_bottom());
  return html;
}

}  // namespace demo_forum
