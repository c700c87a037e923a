/*
 * Renders one board listing page as GBK HTML. listing_page picks the row indexes with
 * listing_page_rows and wraps everything in the shared frame from page_top and page_bottom. Inside
 * it places the fixed board and list markup, with the pager written above and below the rows.
 * append_row writes each thread's row from GBK pieces in RowParts, which are converted once on
 * first use. On page 1 the announcement and the pinned threads come before the separator, and
 * whether a row counts as new depends only on has_new_replies for the visitor's last_visit.
 */
#include "demo_forum/listing_page.h"

#include <algorithm>
#include <string>

#include "demo_forum/html_text.h"
#include "demo_forum/page_layout.h"
#include "text/code_page.h"
#include "text/text_primitives.h"
#include "text/url_encoding.h"

namespace demo_forum {

using text::gbk_from_utf8;
using text::join_texts;
using text::Text;
using text::url_encode;

namespace {

// Row markup, converted to GBK once. Rows link their threads relative to the forum, as the
// forum writes them; the page's <base> names the forum's address.
struct RowParts {
  // Every field is converted from UTF-8 to GBK once, when row_parts first builds its static
  // instance.
  Text new_window = gbk_from_utf8("新窗口打开");
  // The states a row's icon title names before "新窗口打开", each followed by " - ", in the
  // forum's order: pinned, closed, the kind of special thread, new replies.
  Text pinned[4] = {{},
                    gbk_from_utf8("本版置顶主题 - "),
                    gbk_from_utf8("分类置顶主题 - "),
                    gbk_from_utf8("全局置顶主题 - ")};
  Text closed = gbk_from_utf8("关闭的主题 - ");
  // Index 0 is empty for a thread that is not special; the array is indexed by ThreadSpecial's
  // underlying value, so that value must lie in 0..5.
  Text special[6] = {{},
                     gbk_from_utf8("投票 - "),
                     gbk_from_utf8("商品 - "),
                     gbk_from_utf8("悬赏 - "),
                     gbk_from_utf8("活动 - "),
                     gbk_from_utf8("辩论 - ")};
  Text new_replies = gbk_from_utf8("有新回复 - ");
  // Indexed by display_order; entry 0 is never read, because icon_image uses this array only for
  // display_order above 0.
  Text pinned_alt[4] = {
      {}, gbk_from_utf8("本版置顶"), gbk_from_utf8("分类置顶"), gbk_from_utf8("全局置顶")};
  // Each entry ends the src attribute's file name and opens alt, so it fits where append_row
  // writes the icon between src="static/image/common/ and the closing quote.
  Text special_icon[6] = {{},
                          gbk_from_utf8("pollsmall.gif\" alt=\"投票"),
                          gbk_from_utf8("tradesmall.gif\" alt=\"商品"),
                          gbk_from_utf8("rewardsmall.gif\" alt=\"悬赏"),
                          gbk_from_utf8("activitysmall.gif\" alt=\"活动"),
                          gbk_from_utf8("debatesmall.gif\" alt=\"辩论")};
  Text anonymous = gbk_from_utf8("\n匿名\n");
  Text attachment = gbk_from_utf8(
      "<img src=\"static/image/filetype/common.gif\" alt=\"attachment\" title=\"附件\" "
      "align=\"absmiddle\" />\n");
  Text preview = gbk_from_utf8("预览");
  Text digest = gbk_from_utf8(
      "<img src=\"static/image/common/digest_1.gif\" align=\"absmiddle\" alt=\"digest\" "
      "title=\"精华 1\" />\n");
};

// A function-local static, initialised once on the first call as C++ guarantees, then shared by
// every row of every page.
const RowParts& row_parts() {
  static const RowParts kParts;
  return kParts;
}

// The icon link's title: the thread's states, then "新窗口打开".
Text icon_title(const BoardThread& thread, bool is_new) {
  const RowParts& parts = row_parts();
  // display_order indexes pinned[4] directly, so it must be 0..3; 0 adds nothing. Example: a
  // closed poll with new replies and display_order 0 gets the closed text, then the poll text,
  // then the new-replies text, then new_window.
  Text title = parts.pinned[thread.display_order];
  if (thread.closed) title += parts.closed;
  title += parts.special[static_cast<int32_t>(thread.special)];
  if (is_new) title += parts.new_replies;
  return title + parts.new_window;
}

// The icon: the pin, the kind of special thread, else the folder (new, locked or plain).
Text icon_image(const BoardThread& thread, bool is_new) {
  const RowParts& parts = row_parts();
  // A pin takes precedence over the kind of special thread, which takes precedence over the
  // folder. Example: display_order 2 gives "pin_2.gif\" alt=\"" followed by pinned_alt[2].
  if (thread.display_order > 0) {
    return join_texts("pin_", std::to_string(thread.display_order), ".gif\" alt=\"",
                      parts.pinned_alt[thread.display_order]);
  }
  if (thread.special != ThreadSpecial::kNone) {
    return parts.special_icon[static_cast<int32_t>(thread.special)];
  }
  // New replies take precedence over closed, so a closed thread with new replies shows folder_new.
  return join_texts("folder_", is_new ? "new" : thread.closed ? "lock" : "common", ".gif");
}

// The number the forum gives a thread type in its filter links.
int32_t type_number(const Text& label) {
  // Sums the label's bytes as unsigned values and maps the sum into 1..20. Example: bytes summing
  // to 245 give 245 % 20 + 1 = 6. Labels with equal byte sums share a number.
  int32_t sum = 0;
  for (const char byte : label) sum += static_cast<unsigned char>(byte);
  return sum % 20 + 1;
}

void append_row(Text& page, const BoardThread& thread, int32_t page_number, bool is_new) {
  const RowParts& parts = row_parts();
  const std::string tid = std::to_string(thread.tid);
  // The id prefix follows display_order, not the list the thread came from.
  const Text row_id = join_texts(thread.display_order > 0 ? "stickthread_" : "normalthread_", tid);
  // The link carries the listing page number, so the same thread links differently from different
  // pages; listing_page passes 1 for pinned rows.
  const Text link = listing_thread_link(thread.tid, page_number);
  append_texts(page, "<tbody id=\"", row_id, "\">\n<tr>\n<td class=\"icn\">\n<a href=\"", link,
               "\" title=\"", icon_title(thread, is_new),
               "\" target=\"_blank\">\n<img src=\"static/image/common/", icon_image(thread, is_new),
               "\" />\n</a>\n</td>\n<th class=\"", is_new ? "new" : "common",
               "\">\n<a href=\"javascript:;\" id=\"content_", tid,
               "\" class=\"showcontent y\" onclick=\"CONTENT_TID='", tid, "';CONTENT_ID='", row_id,
               "';showMenu({'ctrlid':this.id,'menuid':'content_menu'})\"></a>\n"
               "<a class=\"tdpre y\" href=\"javascript:void(0);\" onclick=\"previewThread('",
               tid, "', '", row_id, "');\">", parts.preview, "</a>\n");
  // Only a thread with a type label gets the bracketed filter link before its title.
  if (!thread.type_label.empty()) {
    append_texts(
        page, "<em>[<a href=\"forum.php?mod=forumdisplay&fid=98&amp;filter=typeid&amp;typeid=",
        std::to_string(type_number(thread.type_label)), "\">", thread.type_label, "</a>]</em> ");
  }
  append_texts(page, "<a href=\"", link, "\" ");
  // With no title_color the link carries no style at all.
  if (!thread.title_color.empty()) {
    append_texts(page, "style=\"font-weight: bold;color: ", thread.title_color, ";\" ");
  }
  // The title goes through html_escape here, so stored titles are written escaped once more.
  append_texts(page, "onclick=\"atarget(this)\" class=\"s xst\">", html_escape(thread.title),
               "</a>\n");
  if (thread.has_attachment) page += parts.attachment;
  if (thread.is_digest) page += parts.digest;
  // One post page for the opening post and each ten replies. Example: 0 to 9 replies give 1 page
  // and no links; 25 replies give 3 pages and links 2 and 3; links stop at page 6 however many
  // pages there are.
  const int32_t post_pages = thread.replies / 10 + 1;
  if (post_pages > 1) {
    page += "<span class=\"tps\">&nbsp;...";
    for (int32_t p = 2; p <= std::min(post_pages, 6); ++p) {
      const std::string number = std::to_string(p);
      // Address form thread-<tid>-<post page>-<listing page>.html.
      append_texts(page, "<a href=\"thread-", tid, "-", number, "-", std::to_string(page_number),
                   ".html\">", number, "</a>");
    }
    page += "</span>\n";
  }
  if (is_new) {
    append_texts(page, "<a href=\"forum.php?mod=redirect&amp;tid=", tid,
                 "&amp;goto=lastpost#lastpost\" class=\"xi1\">New</a>\n");
  }
  page += "</th>\n<td class=\"by\">\n<cite>";
  // An empty author is written as the anonymous text, with no profile link.
  if (thread.author.empty()) {
    page += parts.anonymous;
  } else {
    append_texts(page, "\n<a href=\"space-uid-", std::to_string(thread.author_uid),
                 ".html\" c=\"1\" style=\"color: ", thread.author_color, ";\">",
                 html_escape(thread.author), "</a>");
  }
  // The last poster's name is URL-encoded for the address and HTML-escaped for the shown text;
  // shown_time decides the time text from both last-post fields.
  append_texts(page, "</cite>\n<em><span>", thread.posted_on,
               "</span></em>\n</td>\n<td class=\"num\"><a href=\"", link, "\" class=\"xi2\">",
               std::to_string(thread.replies), "</a><em>", std::to_string(thread.views),
               "</em></td>\n<td class=\"by\">\n<cite><a href=\"space-username-",
               url_encode(thread.last_poster, true), ".html\" c=\"1\">",
               html_escape(thread.last_poster),
               "</a></cite><em><a href=\"forum.php?mod=redirect&tid=", tid,
               "&goto=lastpost#lastpost\">", shown_time(thread.last_post_time, thread.last_post_at),
               "</a></em>\n</td>\n</tr>\n</tbody>\n");
}

// Page links around the current page, ten at most, as the forum's pager shows them.
Text listing_pager(int32_t page) {
  // Converted to GBK once per process and reused by every page's pager.
  static const Text kJump = gbk_from_utf8(
      "<label><input type=\"text\" name=\"custompage\" class=\"px\" size=\"2\" "
      "title=\"输入页码，按回车快速跳转\" value=\"");
  static const Text kTotalOpen = gbk_from_utf8(" /><span title=\"共 ");
  static const Text kTotalMiddle = gbk_from_utf8(" 页\"> / ");
  static const Text kTotalClose = gbk_from_utf8(" 页</span></label>");
  static const Text kNext = gbk_from_utf8("下一页");
  const auto link = [](int32_t target) {
    return join_texts("forum-98-", std::to_string(target), ".html");
  };
  // The window of at most ten numbers around page. Examples with 37 pages: page 20 gives first =
  // clamp(16, 1, 28) = 16 and last = 25; page 3 gives 1..10; page 37 gives 28..37. max(1, ...)
  // keeps the clamp's upper bound at least 1 when there are fewer than ten pages.
  const int32_t first = std::clamp(page - 4, 1, std::max(1, kListingPageCount - 9));
  const int32_t last = std::min(kListingPageCount, first + 9);
  Text pager = "<div class=\"pg\">";
  // The previous link appears only after page 1, and the next link only before the last page.
  if (page > 1)
    append_texts(pager, "<a href=\"", link(page - 1), "\" class=\"prev\">&nbsp;&nbsp;</a>");
  // The "1 ..." link appears only when the window does not start at page 1; the "... N" link
  // appears only when it ends before the last page.
  if (first > 1) append_texts(pager, "<a href=\"", link(1), "\" class=\"first\">1 ...</a>");
  for (int32_t p = first; p <= last; ++p) {
    const std::string number = std::to_string(p);
    if (p == page) {
      append_texts(pager, "<strong>", number, "</strong>");
    } else {
      append_texts(pager, "<a href=\"", link(p), "\">", number, "</a>");
    }
  }
  const std::string count = std::to_string(kListingPageCount);
  if (last < kListingPageCount) {
    append_texts(pager, "<a href=\"", link(kListingPageCount), "\" class=\"last\">... ", count,
                 "</a>");
  }
  // The jump box shows the current page, and pressing Enter goes to the forumdisplay address with
  // the typed page.
  append_texts(pager, kJump, std::to_string(page),
               "\" onkeydown=\"if(event.keyCode==13) {window.location='forum.php?mod=forumdisplay&"
               "fid=98&amp;page='+this.value;; doane(event);}\"",
               kTotalOpen, count, kTotalMiddle, count, kTotalClose);
  if (page < kListingPageCount) {
    append_texts(pager, "<a href=\"", link(page + 1), "\" class=\"nxt\">", kNext, "</a>");
  }
  pager += "</div>";
  return pager;
}

// Ends inside span fd_page_top, where listing_page appends the pager; kListHeader opens by closing
// that span.
constexpr const char* kBoardHeader = R"html(<div id="ct" class="wp cl">
<div class="mn">
<div class="bm bml pbn">
<div class="bm_h cl">
<span class="y"><a href="home.php?mod=spacecp&amp;ac=favorite&amp;type=forum&amp;id=98&amp;handlekey=favoriteforum&amp;formhash=d2f09c7e" id="a_favorite" class="fa_fav" onclick="showWindow(this.id, this.href, 'get', 0);">收藏本版 <strong class="xi1" id="number_favorite">(1523)</strong></a></span>
<h1 class="xs2">
<a href="forum-98-1.html">源码分享</a>
<span class="xs1 xw0 i">今日: <strong class="xi1">37</strong><span class="pipe">|</span>主题: <strong class="xi1">733</strong><span class="pipe">|</span>排名: <strong class="xi1" title="上次排名:3">2</strong></span></h1>
</div>
<div class="bm_c cl pbn">
<div id="forum_rules_98"><div class="ptn xg2">发帖请注明语言与运行环境；源码须自行测试可用，禁止发布病毒、木马及破解软件。</div></div>
<div class="pbn">版主: <span class="xi2"><a href="space-username-%B7%E7%C7%E5%D1%EF.html" class="notabs" c="1">风清扬</a>, <a href="space-username-%B3%CE%D6%DB%D0%A1%B1%E0.html" class="notabs" c="1">澄舟小编</a></span></div>
</div>
</div>
<div id="pgt" class="bm bw0 pgs cl">
<span id="fd_page_top">)html";

// Opens table threadlisttableid, which the announcement, the separator and every row are written
// into; kListFooter closes it.
constexpr const char* kListHeader = R"html(</span>
<span class="pgb y"><a href="forum.php">返回</a></span>
<a href="javascript:;" id="newspecial" onclick="showWindow('newthread', 'forum.php?mod=post&action=newthread&fid=98')" title="发新帖"><img src="static/image/common/pn_post.png" alt="发新帖" /></a>
</div>
<div id="threadlist" class="tl bm bmw">
<div class="th">
<table cellspacing="0" cellpadding="0">
<tr>
<th colspan="2">
<div class="tf">
<span id="atarget" onclick="setatarget(1)" class="y" title="在新窗口中打开帖子">新窗</span>
<a id="filter_special" href="javascript:;" class="showmenu xi2" onclick="showMenu(this.id)">全部主题</a>&nbsp;
<a href="forum.php?mod=forumdisplay&amp;fid=98&amp;filter=lastpost&amp;orderby=lastpost" class="xi2">最新</a>&nbsp;
<a href="forum.php?mod=forumdisplay&amp;fid=98&amp;filter=heat&amp;orderby=heats" class="xi2">热门</a>&nbsp;
<a href="forum.php?mod=forumdisplay&amp;fid=98&amp;filter=digest&amp;digest=1" class="xi2">精华</a>
</div>
</th>
<td class="by">作者</td>
<td class="num">回复/查看</td>
<td class="by">最后发表</td>
</tr>
</table>
</div>
<div class="bm_c">
<form method="post" autocomplete="off" name="moderate" id="moderate" action="forum.php?mod=topicadmin&amp;action=moderate&amp;fid=98&amp;infloat=yes&amp;nopost=yes">
<input type="hidden" name="formhash" value="d2f09c7e" />
<table summary="forum_98" cellspacing="0" cellpadding="0" id="threadlisttableid">
)html";

// Written only on page 1, before the pinned rows.
constexpr const char* kAnnouncement = R"html(<tbody>
<tr>
<td class="icn"><img src="static/image/common/ann_icon.gif" alt="公告" /></td>
<th><strong class="xst">公告: <a href="forum.php?mod=announcement&amp;id=3#3" target="_blank">关于严厉打击倒卖他人源码行为的公告</a></strong></th>
<td class="by">
<cite><a href="space-uid-1.html" c="1" style="color: #FF0000;">澄舟小编</a></cite>
<em>2023-5-1</em>
</td>
<td class="num">&nbsp;</td>
<td class="by">&nbsp;</td>
</tr>
</tbody>
)html";

// Written on every page, between the pinned rows and the board rows.
constexpr const char* kSeparator = R"html(<tbody id="separatorline">
<tr class="ts">
<td>&nbsp;</td>
<th><a href="javascript:;" onclick="checkForumnew_btn('98')" title="查看更新" style="display:none" id="forumnewshow">有新回复</a>&nbsp;版块主题</th><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td>
</tr>
</tbody>
)html";

// Closes the thread table and ends inside span fd_page_bottom, where the second copy of the pager
// goes; kBoardFooter closes that span.
constexpr const char* kListFooter = R"html(</table>
</form>
</div>
</div>
<div class="bm bw0 pgs cl">
<span id="fd_page_bottom">)html";

// The script adds the tl_loaded class to the thread table once the page reaches it.
constexpr const char* kBoardFooter = R"html(</span>
<span class="pgb y"><a href="forum.php">返回</a></span>
</div>
</div>
</div>
<script type="text/javascript">var tid_list = document.getElementById('threadlisttableid'); if(tid_list) { tid_list.className += ' tl_loaded'; }</script>
)html";

// Board-level markup, converted once through the static instance in listing_page.
struct BoardParts {
  Text title = gbk_from_utf8("源码分享");
  Text breadcrumb = gbk_from_utf8("<a href=\"forum-98-1.html\">源码分享</a>");
  Text header = gbk_from_utf8(kBoardHeader);
  Text list_header = gbk_from_utf8(kListHeader);
  Text announcement = gbk_from_utf8(kAnnouncement);
  Text separator = gbk_from_utf8(kSeparator);
  Text list_footer = gbk_from_utf8(kListFooter);
  Text footer = gbk_from_utf8(kBoardFooter);
};

}  // namespace

// Example with 20 threads per page: page 3 starts at index 40. Without rows, the count is cut to
// the threads left on the board.
std::vector<int32_t> listing_page_rows(int32_t page, std::optional<int32_t> rows) {
  if (page < 1 || page > kListingPageCount) return {};
  const int32_t first = (page - 1) * kThreadsPerListingPage;
  // With rows given, the count ignores how many threads remain; 0 or a negative value still gives
  // 1 row.
  const int32_t count = rows ? std::clamp(*rows, 1, kMaxListingRows)
                             : std::min(kThreadsPerListingPage, kBoardThreadCount - first);
  std::vector<int32_t> indexes;
  indexes.reserve(count);
  // The modulo wraps indexes past the last board thread back to the first, so kBoardThreadCount
  // must be above 0.
  for (int32_t i = 0; i < count; ++i) indexes.push_back((first + i) % kBoardThreadCount);
  return indexes;
}

Text listing_thread_link(int32_t tid, int32_t page) {
  // The "-1-" is the thread's first post page.
  return join_texts("thread-", std::to_string(tid), "-1-", std::to_string(page), ".html");
}

Text listing_thread_url(const Text& base_url, int32_t tid, int32_t page) {
  // base_url carries no trailing slash, so exactly one '/' is added.
  return join_texts(base_url, "/", listing_thread_link(tid, page));
}

Text listing_page(const Text& base_url, const std::vector<BoardThread>& threads, int32_t page,
                  std::optional<int32_t> rows, int64_t last_visit) {
  // Converted once per process and shared by every call.
  static const BoardParts kParts;
  const std::vector<int32_t> indexes = listing_page_rows(page, rows);
  // Built once and written both above and below the rows.
  const Text pager = listing_pager(page);
  Text html = page_top(base_url, kParts.title, kParts.breadcrumb);
  // Only a capacity estimate of fixed markup plus about 2400 bytes per row; the text still grows
  // past it if needed.
  html.reserve(html.size() + 8192 + indexes.size() * 2400);
  append_texts(html, kParts.header, pager, kParts.list_header);
  if (page == 1) {
    html += kParts.announcement;
    // Pinned rows come from pinned_threads(), not from the threads argument, and always link with
    // listing page 1.
    for (const BoardThread& pinned : pinned_threads()) {
      append_row(html, pinned, 1, has_new_replies(pinned, last_visit));
    }
  }
  html += kParts.separator;
  for (const int32_t index : indexes) {
    // threads must hold at least kBoardThreadCount entries, since the indexes run up to
    // kBoardThreadCount - 1.
    append_row(html, threads[index], page, has_new_replies(threads[index], last_visit));
  }
  // This closing order matches the open spans and tables that kBoardHeader and kListHeader left.
  append_texts(html, kParts.list_footer, pager, kParts.footer, page_bottom());
  return html;
}

}  // namespace demo_forum
