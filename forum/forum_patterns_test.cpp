// The forum's own patterns over small pages laid out as the forum serves them, with the clutter
// around the rows that the patterns must step over. Pages are written in UTF-8 and searched as
// GBK, with LF and with CRLF line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forum/forum_site.h"
#include "regex/regex_object.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace {

const std::string kBase = "http://127.0.0.1:8098";

const char* const kLineEnds[] = {"\n", "\r\n"};

// The page as GBK with the given line ends.
Text gbk_page(const std::string& utf8_page, const char* line_end) {
  return replace_in_text(gbk_from_utf8(utf8_page), "\n", line_end);
}

std::string listing_row(const std::string& tid, const std::string& title,
                        const std::string& author_color, const std::string& author) {
  const std::string url = kBase + "/thread-" + tid + "-1-1.html";
  return R"html(<tbody id="normalthread_)html" + tid + R"html(">
<tr>
<td class="icn">
<a href=")html" +
         url + R"html(" title="新窗口打开" target="_blank">
<img src="static/image/common/folder_new.gif" />
</a>
</td>
<th class="new">
<a href="javascript:;" id="content_)html" +
         tid +
         R"html(" class="showcontent y" title="更多操作" onclick="showMenu({'ctrlid':this.id})"></a>
<a class="tdpre y" href="javascript:void(0);" onclick="previewThread(')html" +
         tid +
         R"html(');">预览</a>
<a href=")html" +
         url + R"html(" onclick="atarget(this)" class="s xst">)html" + title +
         R"html(</a>
<img src="static/image/filetype/common.gif" alt="attachment" title="附件" align="absmiddle" />
</th>
<td class="by">
<cite>
<a href="home.php?mod=space&amp;uid=)html" +
         tid + R"html(" c="1" style="color: )html" + author_color + R"html(;">)html" + author +
         R"html(</a></cite>
<em><span>2024-3-2</span></em>
</td>
<td class="num"><a href=")html" +
         url + R"html(" class="xi2">12</a><em>345</em></td>
</tr>
</tbody>
)html";
}

// Three rows, then one whose title holds a line break, so "." would have to cross it.
std::string listing_page() {
  return R"html(<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk" />
<title>源码分享 - 澄舟论坛 - Powered by Discuz!</title>
</head>
<body id="nv_forum" class="pg_forumdisplay">
<div class="pg"><strong>1</strong><a href="forum-98-2.html">2</a><label><input type="text" name="custompage" class="px" size="2" title="输入页码，按回车快速跳转" value="1" /><span title="共 37 页"> / 37 页</span></label><a href="forum-98-2.html" class="nxt">下一页</a></div>
<table summary="forum_98" cellspacing="0" cellpadding="0" id="threadlisttableid">
)html" + listing_row("4101", "Lua正则表达式类模块[附源码]", "#FF6600", "小明") +
         listing_row("4102", "C++ &amp; Lua 混合编程", "#993300", "澄舟") +
         listing_row("4103", "网页解析 Demo", "#0000FF", "zhang_3") +
         listing_row("4104", "跨行的\n标题", "#FF6600", "断行作者") +
         "</table>\n</body>\n</html>\n";
}

std::string search_row(const std::string& tid, const std::string& title_html,
                       const std::string& author) {
  return R"html(<li class="pbw" id=")html" + tid + R"html(">
<h3 class="xs3">
<a href="http://127.0.0.1:8098/forum.php?mod=viewthread&amp;tid=)html" +
         tid + R"html(&amp;highlight=%D4%B4%C2%EB" target="_blank" >)html" + title_html +
         R"html(</a>
</h3>
<p class="xg1">12 个回复 - 345 次查看</p>
<p>这是帖子的摘要……</p>
<p>
<span>2024-3-2 10:15</span>
 -
<span>
<a href="home.php?mod=space&amp;uid=)html" +
         tid + R"html(" target="_blank">)html" + author +
         R"html(</a>
</span> -
<span><a href="forum.php?mod=forumdisplay&amp;fid=98" target="_blank" class="xi1">源码分享</a></span>
</p>
</li>
)html";
}

std::string highlighted(const std::string& keyword) {
  return R"html(<strong><font color="#ff0000">)html" + keyword + "</font></strong>";
}

std::string pager_link(const std::string& page, const std::string& attributes,
                       const std::string& label) {
  return R"html(<a href="search.php?mod=forum&searchid=173&orderby=lastpost&ascdesc=desc&searchsubmit=yes&amp;page=)html" +
         page + "\"" + attributes + ">" + label + "</a>";
}

// A result page of a title search for 源码: a pager with two numbered links and the "next"
// and "last" links, three highlighted rows, and a row the forum did not highlight.
std::string search_page() {
  return R"html(<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk" />
<title>搜索 - 澄舟论坛</title>
</head>
<body id="nv_search">
<div class="sttl mbn"><h2>结果: <em>找到 “<span class="emfont">源码</span>” 相关内容 52 个</em></h2></div>
<div class="pgs cl mbm"><div class="pg"><strong>1</strong>)html" +
         pager_link("2", "", "2") + pager_link("3", "", "3") +
         pager_link("2", R"html( class="nxt")html", "下一页") +
         pager_link("8", R"html( class="last")html", "... 8") + R"html(</div></div>
<div class="slst mtw" id="threadlist">
<ul>
)html" + search_row("4101", "Lua正则表达式类模块" + highlighted("源码"), "小明") +
         search_row("4102", "Lua" + highlighted("源码") + "合集", "澄舟") +
         search_row("4103", highlighted("源码") + "分享：网页解析", "zhang_3") +
         search_row("4104", "网页抓取工具", "无高亮") + "</ul>\n</div>\n</body>\n</html>\n";
}

// The given groups of every match, as UTF-8, one row per match.
std::vector<std::vector<std::string>> groups_of_matches(const RegexObject& object,
                                                        const std::vector<int32_t>& groups) {
  std::vector<std::vector<std::string>> rows;
  for (int32_t match = 1; match <= object.match_count(); ++match) {
    std::vector<std::string> row;
    for (int32_t group : groups) row.push_back(utf8_from_gbk(object.submatch_text(match, group)));
    rows.push_back(row);
  }
  return rows;
}

using Rows = std::vector<std::vector<std::string>>;

TEST(ForumPatterns, PageCountMarkerGivesTheTotal) {
  for (const char* line_end : kLineEnds) {
    RegexObject object;
    ASSERT_TRUE(object.find_matches(page_count_pattern(), gbk_page(listing_page(), line_end)));
    EXPECT_EQ(groups_of_matches(object, {1}), Rows{{"37"}});
  }
}

TEST(ForumPatterns, ListingRowsGiveUrlTitleAndAuthor) {
  for (const char* line_end : kLineEnds) {
    SCOPED_TRACE(line_end[0] == '\r' ? "CRLF" : "LF");
    RegexObject object;
    ASSERT_TRUE(
        object.find_matches(listing_row_pattern_for(kBase), gbk_page(listing_page(), line_end)));
    // The row whose title spans two lines is not matched.
    EXPECT_EQ(groups_of_matches(object, {1, 2, 3}),
              (Rows{{kBase + "/thread-4101-1-1.html", "Lua正则表达式类模块[附源码]", "小明"},
                    {kBase + "/thread-4102-1-1.html", "C++ &amp; Lua 混合编程", "澄舟"},
                    {kBase + "/thread-4103-1-1.html", "网页解析 Demo", "zhang_3"}}));
  }
}

TEST(ForumPatterns, SearchPagerCountsOnlyNumberedLinks) {
  for (const char* line_end : kLineEnds) {
    RegexObject object;
    ASSERT_TRUE(object.find_matches(search_pager_pattern(), gbk_page(search_page(), line_end)));
    const std::string stem =
        "mod=forum&searchid=173&orderby=lastpost&ascdesc=desc&searchsubmit=yes&";
    EXPECT_EQ(groups_of_matches(object, {1, 2, 3}),
              (Rows{{stem, "page=", "2"}, {stem, "page=", "3"}}));
  }
}

TEST(ForumPatterns, SearchRowsGiveHighlightedTitlesOnly) {
  for (const char* line_end : kLineEnds) {
    SCOPED_TRACE(line_end[0] == '\r' ? "CRLF" : "LF");
    RegexObject object;
    ASSERT_TRUE(
        object.find_matches(search_row_pattern_for(kBase), gbk_page(search_page(), line_end)));
    const std::string thread = kBase + "/forum.php?mod=viewthread&";
    const std::string highlight = "highlight=%D4%B4%C2%EB";
    EXPECT_EQ(groups_of_matches(object, {1, 2, 3, 4, 5, 6, 7}),
              (Rows{{thread, "tid=4101&", highlight, "Lua正则表达式类模块", "源码", "", "小明"},
                    {thread, "tid=4102&", highlight, "Lua", "源码", "合集", "澄舟"},
                    {thread, "tid=4103&", highlight, "", "源码", "分享：网页解析", "zhang_3"}}));
  }
}

}  // namespace
