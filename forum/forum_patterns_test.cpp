// The forum's own patterns over small pages laid out as the forum serves them, with the clutter
// around the rows that the patterns must step over. Pages are written in UTF-8 and searched as
// GBK, with LF and with CRLF line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forum/forum_message.h"
#include "forum/forum_site.h"
#include "forum/thread_details.h"
#include "regex/regex_object.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace forum {

using regex::RegexObject;
using text::gbk_from_utf8;
using text::replace_in_text;
using text::Text;
using text::utf8_from_gbk;

namespace {

const std::string kBase = "http://127.0.0.1:8098";
// What a thread link starts with when the page writes it with the forum's address in front.
const std::string kAbsolute = kBase + "/";
// ... and when it writes it relative to the forum, as most installs do.
const std::string kRelative;

const char* const kLineEnds[] = {"\n", "\r\n"};

// The page as GBK with the given line ends.
Text gbk_page(const std::string& utf8_page, const char* line_end) {
  return replace_in_text(gbk_from_utf8(utf8_page), "\n", line_end);
}

// The cells of a listing row after the author's, as the forum writes them: the counts, then
// the last reply's poster and time (a time in full, or the markup of a recent one).
std::string last_reply_cells(const std::string& replies, const std::string& views,
                             const std::string& poster, const std::string& time_html) {
  return R"html(<td class="num"><a href="thread-1-1-1.html" class="xi2">)html" + replies +
         "</a><em>" + views + R"html(</em></td>
<td class="by">
<cite><a href="space-username-abc.html" c="1">)html" +
         poster +
         R"html(</a></cite><em><a href="forum.php?mod=redirect&tid=1&goto=lastpost#lastpost">)html" +
         time_html + "</a></em>\n</td>\n";
}

// One thread row of a listing page. The icon link's title names the thread's states, each
// followed by " - ", before "新窗口打开"; pinned threads stand in "stickthread_" rows.
struct ListingRow {
  std::string tid = {};
  std::string title = {};
  std::string author = {};  // empty: posted anonymously, shown_instead stands in its place
  std::string states = {};
  std::string link_start = kAbsolute;  // what the thread links start with
  bool pinned = false;
  std::string author_color = "#FF6600";  // empty: the author link has no colour
  std::string shown_instead = "匿名";
  // What stands before the title link (a type label), on the title link, after it (a digest
  // mark), and the cells after the author's: the counts and the last reply.
  std::string before_title = {};
  std::string title_attributes = {};
  std::string after_title = {};
  std::string last_cells = last_reply_cells("12", "345", "最后回复者", "2024-3-2 10:15");
};

std::string listing_row(const ListingRow& row) {
  const std::string url = row.link_start + "thread-" + row.tid + "-1-1.html";
  std::string author_place;
  if (row.author.empty()) {
    author_place = "\n" + row.shown_instead + "\n";
  } else {
    author_place =
        R"html(
<a href="home.php?mod=space&amp;uid=)html" +
        row.tid + "\" c=\"1\"" +
        (row.author_color.empty() ? "" : R"html( style="color: )html" + row.author_color + ";\"") +
        ">" + row.author + "</a>";
  }
  return R"html(<tbody id=")html" + std::string(row.pinned ? "stickthread_" : "normalthread_") +
         row.tid + R"html(">
<tr>
<td class="icn">
<a href=")html" +
         url + R"html(" title=")html" + row.states + R"html(新窗口打开" target="_blank">
<img src="static/image/common/folder_new.gif" />
</a>
</td>
<th class="new">
<a href="javascript:;" id="content_)html" +
         row.tid +
         R"html(" class="showcontent y" title="更多操作" onclick="showMenu({'ctrlid':this.id})"></a>
<a class="tdpre y" href="javascript:void(0);" onclick="previewThread(')html" +
         row.tid +
         R"html(');">预览</a>
)html" + row.before_title +
         R"html(<a href=")html" + url + "\" " + row.title_attributes +
         R"html(onclick="atarget(this)" class="s xst">)html" + row.title + R"html(</a>
)html" + row.after_title +
         R"html(<img src="static/image/filetype/common.gif" alt="attachment" title="附件" align="absmiddle" />
<a href="forum.php?mod=redirect&amp;tid=)html" +
         row.tid + R"html(&amp;goto=lastpost#lastpost" class="xi1">New</a>
</th>
<td class="by">
<cite>)html" +
         author_place + R"html(</cite>
<em><span>2024-3-2</span></em>
</td>
)html" + row.last_cells +
         R"html(</tr>
</tbody>
)html";
}

std::string listing_page(const std::vector<ListingRow>& rows) {
  std::string page = R"html(<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk" />
<title>源码分享 - 澄舟论坛 - Powered by Discuz!</title>
</head>
<body id="nv_forum" class="pg_forumdisplay">
<div class="pg"><strong>1</strong><a href="forum-98-2.html">2</a><label><input type="text" name="custompage" class="px" size="2" title="输入页码，按回车快速跳转" value="1" /><span title="共 37 页"> / 37 页</span></label><a href="forum-98-2.html" class="nxt">下一页</a></div>
<table summary="forum_98" cellspacing="0" cellpadding="0" id="threadlisttableid">
)html";
  for (const ListingRow& row : rows) page += listing_row(row);
  return page + "</table>\n</body>\n</html>\n";
}

// A result row of a title search. An anonymous thread's author is the forum's anonymous name,
// in a link for a moderator and as plain text for anyone else.
struct SearchRow {
  std::string tid = {};
  std::string title_html = {};
  std::string author = {};
  std::string link_start = kAbsolute;
  bool author_linked = true;
};

std::string search_row(const SearchRow& row) {
  const std::string author_place =
      row.author_linked ? R"html(<a href="home.php?mod=space&amp;uid=)html" + row.tid +
                              R"html(" target="_blank">)html" + row.author + "</a>"
                        : row.author;
  return R"html(<li class="pbw" id=")html" + row.tid + R"html(">
<h3 class="xs3">
<a href=")html" +
         row.link_start + "forum.php?mod=viewthread&amp;tid=" + row.tid +
         R"html(&amp;highlight=%D4%B4%C2%EB" target="_blank" >)html" + row.title_html +
         R"html(</a>
</h3>
<p class="xg1">12 个回复 - 345 次查看</p>
<p>这是帖子的摘要……</p>
<p>
<span>2024-3-2 10:15</span>
 -
<span>
)html" + author_place +
         R"html(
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
// and "last" links, then the rows.
std::string search_page(const std::vector<SearchRow>& rows) {
  std::string page = R"html(<!DOCTYPE html>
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
)html";
  for (const SearchRow& row : rows) page += search_row(row);
  return page + "</ul>\n</div>\n</body>\n</html>\n";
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

// The rows the listing pattern finds in page: address, title and author, each address with the
// forum's in front as the window lists it.
Rows listed_rows(const Text& page) {
  RegexObject object;
  EXPECT_TRUE(object.find_matches(Site(kBase).listing_row_pattern(), page));
  Rows rows = groups_of_matches(object, {1, 4, 6});
  for (auto& row : rows) row[0] = kBase + "/" + row[0];
  return rows;
}

// The page's own list of its ordinary threads: the numbers of its "normalthread_" rows, in
// page order.
std::vector<std::string> ordinary_thread_ids(const Text& page) {
  RegexObject object;
  EXPECT_TRUE(object.find_matches(R"re(<tbody id="normalthread_(\d+)">)re", page));
  std::vector<std::string> ids;
  for (const auto& row : groups_of_matches(object, {1})) ids.push_back(row[0]);
  return ids;
}

// The thread number in a listed address ".../thread-<tid>-1-1.html".
std::string tid_of(const std::string& address) {
  const size_t start = address.rfind("/thread-") + 8;
  return address.substr(start, address.find('-', start) - start);
}

TEST(ForumPatterns, PageCountMarkerGivesTheTotal) {
  for (const char* line_end : kLineEnds) {
    RegexObject object;
    ASSERT_TRUE(object.find_matches(page_count_pattern(), gbk_page(listing_page({}), line_end)));
    EXPECT_EQ(groups_of_matches(object, {1}), Rows{{"37"}});
  }
}

TEST(ForumPatterns, ListingRowsGiveAddressTitleAndAuthor) {
  // The fourth row's title holds a line break, which "." would have to cross: that row is not
  // listed, and the row after it is, with its own title and author.
  const std::string page = listing_page(
      {{.tid = "4101", .title = "Lua正则表达式类模块[附源码]", .author = "小明"},
       {.tid = "4102",
        .title = "C++ &amp; Lua 混合编程",
        .author = "澄舟",
        .author_color = "#993300"},
       {.tid = "4103", .title = "网页解析 Demo", .author = "zhang_3", .author_color = "#0000FF"},
       {.tid = "4104", .title = "跨行的\n标题", .author = "断行作者"},
       {.tid = "4105", .title = "断行之后", .author = "后来者"}});
  for (const char* line_end : kLineEnds) {
    SCOPED_TRACE(line_end[0] == '\r' ? "CRLF" : "LF");
    EXPECT_EQ(listed_rows(gbk_page(page, line_end)),
              (Rows{{kBase + "/thread-4101-1-1.html", "Lua正则表达式类模块[附源码]", "小明"},
                    {kBase + "/thread-4102-1-1.html", "C++ &amp; Lua 混合编程", "澄舟"},
                    {kBase + "/thread-4103-1-1.html", "网页解析 Demo", "zhang_3"},
                    {kBase + "/thread-4105-1-1.html", "断行之后", "后来者"}}));
  }
}

// Pages built like the forum's: every row of the ordinary-thread section is listed in page
// order, whatever its states and however it writes its links or its author; pinned rows not.
TEST(ForumPatterns, ListingRowsAreThePagesOrdinaryThreadsWhateverTheirStates) {
  const auto row = [](const std::string& tid, const std::string& states) {
    return ListingRow{.tid = tid, .title = "标题" + tid, .author = "作者" + tid, .states = states};
  };
  const auto pinned = [](const std::string& tid, const std::string& states) {
    return ListingRow{
        .tid = tid, .title = "置顶" + tid, .author = "版主", .states = states, .pinned = true};
  };
  const auto anonymous = [](const std::string& tid, const std::string& shown_instead) {
    return ListingRow{.tid = tid, .title = "匿名帖" + tid, .shown_instead = shown_instead};
  };
  ListingRow relative = row("32", "有新回复 - ");
  relative.link_start = kRelative;
  ListingRow uncoloured = row("43", "");
  uncoloured.author_color.clear();
  struct Case {
    const char* name;
    std::vector<ListingRow> rows;
  };
  const Case kCases[] = {
      {"each state alone",
       {row("1", ""), row("2", "有新回复 - "), row("3", "关闭的主题 - "), row("4", "投票 - "),
        row("5", "商品 - "), row("6", "悬赏 - "), row("7", "活动 - "), row("8", "辩论 - ")}},
      {"states combined",
       {row("11", "关闭的主题 - 有新回复 - "), row("12", "投票 - 有新回复 - "),
        row("13", "关闭的主题 - 辩论 - 有新回复 - ")}},
      {"each pinned state left out",
       {pinned("21", "全局置顶主题 - "), pinned("22", "分类置顶主题 - "),
        pinned("23", "本版置顶主题 - "), pinned("24", "全局置顶主题 - 关闭的主题 - "),
        pinned("25", "本版置顶主题 - 有新回复 - "), row("26", "有新回复 - "), row("27", "")}},
      {"links relative to the forum among absolute ones", {row("31", ""), relative, row("33", "")}},
      {"an anonymous thread in the middle, then an author link without a colour",
       {row("41", ""), anonymous("42", "匿名"), uncoloured}},
      {"an anonymous thread at the end", {row("51", "有新回复 - "), anonymous("52", "匿名")}},
      {"anonymous threads without a name, in the middle and at the end",
       {row("61", ""), anonymous("62", ""), row("63", ""), anonymous("64", "")}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rows want;
    for (const ListingRow& r : c.rows) {
      if (r.pinned) continue;
      want.push_back({kBase + "/thread-" + r.tid + "-1-1.html", r.title,
                      r.author.empty() ? r.shown_instead : r.author});
    }
    for (const char* line_end : kLineEnds) {
      SCOPED_TRACE(line_end[0] == '\r' ? "CRLF" : "LF");
      const Text page = gbk_page(listing_page(c.rows), line_end);
      const Rows listed = listed_rows(page);
      std::vector<std::string> listed_ids;
      for (const auto& listed_row : listed) listed_ids.push_back(tid_of(listed_row[0]));
      EXPECT_EQ(listed_ids, ordinary_thread_ids(page));
      EXPECT_EQ(listed, want);
    }
  }
}

// A row's details as the window reads them from the pattern's groups: replies, views, last
// poster, the last reply's time in full and as shown, and the marks; the rows around a row
// without some of them keep theirs.
TEST(ForumPatterns, ListingRowsGiveTheirCountsLastReplyAndMarks) {
  const std::string kTypeLink =
      R"html(<em>[<a href="forum.php?mod=forumdisplay&fid=98&amp;filter=typeid&amp;typeid=5">网络通信</a>]</em> )html";
  const std::string kDigest =
      R"html(<img src="static/image/common/digest_1.gif" align="absmiddle" alt="digest" title="精华 1" />
)html";
  struct Case {
    const char* name;
    ListingRow row;
    std::vector<std::string> want;  // replies, views, poster, full time, shown time, marks
  };
  const Case kCases[] = {
      {"a time in full",
       {.tid = "1", .title = "甲", .author = "乙"},
       {"12", "345", "最后回复者", "", "2024-3-2 10:15", ""}},
      {"a recent time",
       {.tid = "2",
        .title = "甲",
        .author = "乙",
        .last_cells = last_reply_cells("3", "40", "丙",
                                       R"(<span title="2023-6-16 22:10">3&nbsp;天前</span>)")},
       {"3", "40", "丙", "2023-6-16 22:10", "3&nbsp;天前", ""}},
      {"a moved thread's counts",
       {.tid = "3",
        .title = "甲",
        .author = "乙",
        .last_cells = last_reply_cells("-", "-", "丙", "2023-6-1 08:00")},
       {"-", "-", "丙", "", "2023-6-1 08:00", ""}},
      {"no cells after the author's",
       {.tid = "4", .title = "甲", .author = "乙", .last_cells = ""},
       {"", "", "", "", "", ""}},
      {"an anonymous last reply",
       {.tid = "5",
        .title = "甲",
        .author = "",
        .last_cells = R"html(<td class="num"><a href="x" class="xi2">0</a><em>7</em></td>
<td class="by">
<cite>匿名</cite><em><a href="x">2023-6-1 08:00</a></em>
</td>
)html"},
       {"0", "7", "匿名", "", "2023-6-1 08:00", ""}},
      {"a type label, digest, highlight and states",
       {.tid = "6",
        .title = "甲",
        .author = "乙",
        .states = "关闭的主题 - 投票 - 有新回复 - ",
        .before_title = kTypeLink,
        .title_attributes = R"(style="font-weight: bold;color: #EE1B2E;" )",
        .after_title = kDigest},
       {"12", "345", "最后回复者", "", "2024-3-2 10:15", "[网络通信] 精华 高亮 关闭 投票 新回复"}},
      {"a count of ten digits",
       {.tid = "7",
        .title = "甲",
        .author = "乙",
        .last_cells = last_reply_cells("1234567890", "1", "丙", "2023-6-1")},
       {"1234567890", "1", "丙", "", "2023-6-1", ""}},
  };
  std::vector<ListingRow> rows;
  for (const Case& c : kCases) rows.push_back(c.row);
  for (const char* line_end : kLineEnds) {
    SCOPED_TRACE(line_end[0] == '\r' ? "CRLF" : "LF");
    RegexObject object;
    ASSERT_TRUE(object.find_matches(Site(kBase).listing_row_pattern(),
                                    gbk_page(listing_page(rows), line_end)));
    ASSERT_EQ(object.match_count(), static_cast<int32_t>(std::size(kCases)));
    Rows details = groups_of_matches(object, {7, 8, 9, 10, 11});
    for (int32_t match = 1; match <= object.match_count(); ++match) {
      const Case& c = kCases[match - 1];
      SCOPED_TRACE(c.name);
      std::vector<std::string>& row = details[match - 1];
      for (std::string& cell : row) cell = utf8_from_gbk(trimmed(gbk_from_utf8(cell)));
      row.push_back(
          utf8_from_gbk(thread_marks(object.submatch_text(match, 2), object.submatch_text(match, 3),
                                     object.submatch_text(match, 5))));
      EXPECT_EQ(row, c.want);
    }
  }
}

// A result gives its counts and its post's time; a result without them is still a row.
TEST(ForumPatterns, SearchRowsGiveTheirCountsAndPostTime) {
  std::string page = search_page({{"1", highlighted("源码") + "一", "甲"}, {"2", "二", "乙"}});
  const std::string counts = R"(<p class="xg1">12 个回复 - 345 次查看</p>)";
  page.erase(page.find(counts), counts.size());
  for (const char* line_end : kLineEnds) {
    RegexObject object;
    ASSERT_TRUE(object.find_matches(Site(kBase).search_row_pattern(), gbk_page(page, line_end)));
    EXPECT_EQ(groups_of_matches(object, {2, 5, 6, 7, 8}),
              (Rows{{"tid=1&", "", "", "2024-3-2 10:15", "甲"},
                    {"tid=2&", "12", "345", "2024-3-2 10:15", "乙"}}));
  }
}

// The forum's address goes into the patterns as it is written: its dots match dots only. A row
// that links another host is not listed and takes nothing from the rows around it.
TEST(ForumPatterns, RowsLinkingAnotherHostAreNeverListed) {
  const std::string kOtherHosts[] = {
      "http://evil.example/",    "http://127@0#0#1:8098/",  "http://127a0a0a1:8098/",
      "http://127.0.0.1:80980/", "https://127.0.0.1:8098/", "http://127.0.0.1:8098.evil.example/"};
  for (const std::string& host : kOtherHosts) {
    SCOPED_TRACE(host);
    const Text listing = gbk_page(
        listing_page({{.tid = "1", .title = "前", .author = "甲"},
                      {.tid = "2", .title = "别处", .author = "别人", .link_start = host},
                      {.tid = "3", .title = "后", .author = "乙", .link_start = kRelative}}),
        "\n");
    EXPECT_EQ(listed_rows(listing), (Rows{{kBase + "/thread-1-1-1.html", "前", "甲"},
                                          {kBase + "/thread-3-1-1.html", "后", "乙"}}));

    const Text results = gbk_page(search_page({{"1", highlighted("源码") + "前", "甲"},
                                               {"2", highlighted("源码") + "别处", "别人", host},
                                               {"3", highlighted("源码") + "后", "乙", kRelative}}),
                                  "\n");
    RegexObject object;
    ASSERT_TRUE(object.find_matches(Site(kBase).search_row_pattern(), results));
    EXPECT_EQ(groups_of_matches(object, {2, 8}), (Rows{{"tid=1&", "甲"}, {"tid=3&", "乙"}}));
  }
}

// Every link of the pager to a result page counts, the "last" link "... 8" too.
TEST(ForumPatterns, SearchPageLinksGiveEveryLinkedPage) {
  for (const char* line_end : kLineEnds) {
    RegexObject object;
    ASSERT_TRUE(
        object.find_matches(search_page_link_pattern(), gbk_page(search_page({}), line_end)));
    EXPECT_EQ(groups_of_matches(object, {1}), (Rows{{"2"}, {"3"}, {"2"}, {"8"}}));
  }
}

// Every result item is a row, whatever its title's highlighting; a row without an author link,
// or linking its thread relative to the forum, takes nothing from the row after it.
TEST(ForumPatterns, SearchRowsAreEveryResultItem) {
  const std::string thread = "forum.php?mod=viewthread&";
  const std::string highlight = "highlight=%D4%B4%C2%EB";
  struct Case {
    const char* name;
    std::vector<SearchRow> rows;
    Rows want;  // the address's groups, the title without its highlighting, the author
  };
  const Case kCases[] = {
      {"highlighted in one place, in two and not at all",
       {{"4101", "Lua正则表达式类模块" + highlighted("源码"), "小明"},
        {"4102", highlighted("源码") + "与" + highlighted("源码") + "注释", "澄舟", kRelative},
        {"4103", "网页抓取工具", "无高亮"}},
       {{thread, "tid=4101&", highlight, "Lua正则表达式类模块源码", "小明"},
        {thread, "tid=4102&", highlight, "源码与源码注释", "澄舟"},
        {thread, "tid=4103&", highlight, "网页抓取工具", "无高亮"}}},
      {"a reference the highlighting splits",
       {{"4201", "&" + highlighted("lt;") + "vector&gt;", "甲"}},
       {{thread, "tid=4201&", highlight, "&lt;vector&gt;", "甲"}}},
      {"anonymous results in the middle and at the end",
       {{"4301", highlighted("源码") + "一", "甲"},
        {"4302", "二", "匿名", kRelative, false},
        {"4303", highlighted("源码") + "三", "丙"},
        {"4304", "四", "", kRelative, false}},
       {{thread, "tid=4301&", highlight, "源码一", "甲"},
        {thread, "tid=4302&", highlight, "二", "匿名"},
        {thread, "tid=4303&", highlight, "源码三", "丙"},
        {thread, "tid=4304&", highlight, "四", ""}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const char* line_end : kLineEnds) {
      SCOPED_TRACE(line_end[0] == '\r' ? "CRLF" : "LF");
      RegexObject object;
      const Text page = gbk_page(search_page(c.rows), line_end);
      ASSERT_TRUE(object.find_matches(Site(kBase).search_row_pattern(), page));
      Rows rows = groups_of_matches(object, {1, 2, 3, 4, 8});
      for (int32_t match = 1; match <= object.match_count(); ++match) {
        rows[match - 1][3] =
            utf8_from_gbk(without_highlight_markup(object.submatch_text(match, 4)));
      }
      EXPECT_EQ(rows, c.want);
      RegexObject items;
      ASSERT_TRUE(items.find_matches(R"re(<li class="pbw")re", page));
      EXPECT_EQ(object.match_count(), items.match_count());
    }
  }
}

TEST(ForumPatterns, HighlightMarkupIsLeftOutOfResultTitles) {
  const std::pair<std::string, std::string> kCases[] = {
      {"plain &amp; simple", "plain &amp; simple"},
      {R"(<strong><font color="#ff0000">VB</font></strong> 源码)", "VB 源码"},
      {R"(<STRONG><FONT COLOR="red">a</FONT></STRONG>b<Strong>c</strong>)", "abc"},
      {"&<strong><font color=\"#ff0000\">lt;</font></strong>", "&lt;"},
      {"<b>bold</b> <fontx> <strong", "<b>bold</b> <fontx> <strong"},
  };
  for (const auto& [html, want] : kCases) {
    SCOPED_TRACE(html);
    EXPECT_EQ(utf8_from_gbk(without_highlight_markup(gbk_from_utf8(html))), want);
  }
}

// The forum's answer to the search form names the result page in its Location line, as an
// address on the forum or relative to it; a search never leads elsewhere.
TEST(ForumPatterns, SearchResultAddressIsOnTheForumOrNothing) {
  const Site site(kBase);
  const Text& base = site.base_url();
  const std::string origin = "http://" + std::string(base.substr(base.find("://") + 3));
  const std::pair<std::string, std::string> kCases[] = {
      {base + "/search.php?searchid=3", base + "/search.php?searchid=3"},
      {"/search.php?searchid=3", base + "/search.php?searchid=3"},
      {"search.php?searchid=3", base + "/search.php?searchid=3"},
      {"http://evil.example/search.php?searchid=3", ""},
      {base + ".evil.example/search.php", ""},
      {"//evil.example/search.php", ""},
      {"search.php?a=1 b", ""},
      {"search.php?a=1\r\nSet-Cookie: x=1", ""},
      {"", ""},
  };
  for (const auto& [location, want] : kCases) {
    SCOPED_TRACE(location);
    EXPECT_EQ(site.search_result_address(location), want);
  }
}

// A forum installed in a folder is addressed from there, its rows are the threads linked under
// that folder, and a Location path counts from its host.
TEST(ForumPatterns, ForumInAFolderIsAddressedFromItsFolder) {
  const Site site("https://forum.example/bbs");
  EXPECT_EQ(site.listing_page_url("2"), "https://forum.example/bbs/forum-98-2.html");
  EXPECT_EQ(site.search_form_url(), "https://forum.example/bbs/search.php?searchsubmit=yes");
  EXPECT_EQ(site.search_result_address("search.php?searchid=3"),
            "https://forum.example/bbs/search.php?searchid=3");
  EXPECT_EQ(site.search_result_address("/bbs/search.php?searchid=3"),
            "https://forum.example/bbs/search.php?searchid=3");
  const Text listing = gbk_page(
      listing_page(
          {{.tid = "1", .title = "前", .author = "甲", .link_start = site.base_url() + "/"},
           {.tid = "2", .title = "别处", .author = "别人", .link_start = "https://forum.example/"},
           {.tid = "3", .title = "后", .author = "乙", .link_start = kRelative}}),
      "\n");
  RegexObject object;
  ASSERT_TRUE(object.find_matches(site.listing_row_pattern(), listing));
  Rows rows = groups_of_matches(object, {1, 4});
  for (auto& row : rows) row[0] = site.forum_page_address(row[0]);
  EXPECT_EQ(rows, (Rows{{"https://forum.example/bbs/thread-1-1-1.html", "前"},
                        {"https://forum.example/bbs/thread-3-1-1.html", "后"}}));
}

// The message box of the forum's message page, in the words it shows.
TEST(ForumPatterns, ForumMessageIsTheMessageBoxsWords) {
  const std::string box = R"html(<div id="messagetext" class="alert_error">
<p>)html";
  const std::pair<std::string, std::string> kCases[] = {
      {box + "抱歉，您在 10 秒内只能进行一次搜索</p>\n<p class=\"alert_btnleft\">返回</p>",
       "抱歉，您在 10 秒内只能进行一次搜索"},
      {box + "您需要先\n<a href=\"member.php?mod=logging\">登录</a>&nbsp;才能&amp;继续</p>",
       "您需要先 登录 才能&继续"},
      {"<p>抱歉，没有这样的页面</p>", ""},
      {box + std::string(3000, 'x') + "</p>", ""},
  };
  for (const auto& [page, want] : kCases) {
    SCOPED_TRACE(page.substr(0, 80));
    RegexObject object;
    EXPECT_EQ(utf8_from_gbk(forum_message(object, gbk_from_utf8(page))), want);
  }
}

}  // namespace

}  // namespace forum
