/*
 * Drives the demo forum's HTTP server through a LoopbackForum, posting and fetching with httplib
 * and reading the GBK answers back as UTF-8. One fixture shares a single forum that takes the
 * fixed token, so its searches post the form without reading a page first. The interval and
 * session tests each start their own forum with their own ServeOptions, since they need the stock
 * session check or a changed interval. Small helpers build the search form as the program posts it
 * and pull a form token, a Set-Cookie value or a result page's thread numbers out of an answer.
 */
#include "demo_forum/demo_forum_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "demo_forum/board_threads.h"
#include "demo_forum/html_text.h"
#include "demo_forum/listing_page.h"
#include "demo_forum/title_search.h"
#include "testing/forums/loopback_forum.h"
#include "text/code_page.h"
#include "text/url_encoding.h"

namespace demo_forum {

using test_support::LoopbackForum;
using text::gbk_from_utf8;
using text::Text;
using text::url_encode;
using text::utf8_from_gbk;

namespace {

class DemoForumServerTest : public testing::Test {
 protected:
  // The search is posted with the fixed token, without reading a page first.
  static void SetUpTestSuite() {
    // Built once for the whole suite and reset in TearDownTestSuite, so every TEST_F of this
    // fixture talks to the same server and site. Its search interval stays at the stock 10
    // seconds.
    forum_ = std::make_unique<LoopbackForum>(
        ServeOptions{.form_hash_check = FormHashCheck::kFixedToken});
  }
  static void TearDownTestSuite() { forum_.reset(); }

  static std::unique_ptr<LoopbackForum> forum_;
};

std::unique_ptr<LoopbackForum> DemoForumServerTest::forum_;

// The search form exactly as the program posts it, every byte of the keyword percent-encoded.
std::string search_form(const Text& keyword, const char* formhash = kFormHash,
                        const std::string& boards = "&srhfid=98&srchfid%5B%5D=98") {
  // The default boards restrict the search to board 98, both as "srhfid" and as the
  // percent-encoded "srchfid[]".
  return std::string("mod=forum&formhash=") + formhash + "&srchtype=title" + boards +
         "&srhlocality=forum%3A%3Aforumdisplay&srchtxt=" + url_encode(keyword) +
         "&searchsubmit=true";
}

// The token in a page's search form.
std::string form_hash_in(const std::string& page) {
  const std::string field = R"(<input type="hidden" name="formhash" value=")";
  // Only the first hidden formhash field counts; a page without one gives an empty token.
  const size_t start = page.find(field);
  if (start == std::string::npos) return {};
  // The value runs from just after the opening quote up to the next double quote.
  return page.substr(start + field.size(),
                     page.find('"', start + field.size()) - (start + field.size()));
}

// The value of a cookie the answer sets; empty when it sets none of that name.
std::string set_cookie(const httplib::Result& answer, const std::string& name) {
  for (size_t i = 0; i < answer->get_header_value_count("Set-Cookie"); ++i) {
    const std::string cookie = answer->get_header_value("Set-Cookie", i);
    // rfind at position 0 is a prefix test, so only a cookie whose name is exactly name matches,
    // not one whose name merely ends with it.
    if (cookie.rfind(name + "=", 0) == 0) {
      // The value stops at the first ";". For example, "cz_2132_sid=abc; path=/" gives "abc".
      return cookie.substr(name.size() + 1, cookie.find(';') - name.size() - 1);
    }
  }
  return {};
}

TEST_F(DemoForumServerTest, AnswersEveryAddressWithGbkHtmlAndUnknownOnesWithNotFound) {
  const BoardThread& thread = forum_->site().threads[5];
  const std::string tid = std::to_string(thread.tid);
  const std::string title = utf8_from_gbk(html_escape(thread.title));
  struct Case {
    std::string method, path, body;
    int want_status;
    std::string want_in_page;  // UTF-8
  };
  const std::string kNotFound = "您访问的页面不存在";
  // Listing pages outside 1..37 and malformed page numbers are 404. A wrong token gets 503 and an
  // empty keyword the message page, both without a redirect. A well-formed result address with an
  // unknown searchid answers 200 with the expired-search message rather than 404.
  const Case kCases[] = {
      {"GET", "/forum-98-1.html", "", 200, "<span title=\"共 37 页\">"},
      {"GET", "/forum-98-37.html", "", 200, "<strong>37</strong>"},
      {"GET", "/forum-98-2.html?rows=3", "", 200, "<strong>2</strong>"},
      {"GET", "/thread-" + tid + "-1-1.html", "", 200, title},
      {"GET", "/forum.php?mod=viewthread&tid=" + tid + "&highlight=%D4%B4", "", 200, title},
      {"POST", "/search.php?searchsubmit=yes", search_form("x", "00000000"), 503, "表单验证串不符"},
      {"POST", "/search.php?searchsubmit=yes", search_form(""), 200, "尚未输入搜索关键字"},
      {"GET", "/forum-98-0.html", "", 404, kNotFound},
      {"GET", "/forum-98-38.html", "", 404, kNotFound},
      {"GET", "/forum-98-.html", "", 404, kNotFound},
      {"GET", "/forum-98--1.html", "", 404, kNotFound},
      {"GET", "/thread-1-1-1.html", "", 404, kNotFound},
      {"GET", "/forum.php?mod=viewthread&tid=1", "", 404, kNotFound},
      {"GET", "/forum.php?mod=forumdisplay&fid=98", "", 404, kNotFound},
      {"GET", "/search.php?1", "", 404, kNotFound},
      {"GET", "/search.php?mod=forum&searchid=1&page=1", "", 200, "指定的搜索不存在或已过期"},
      {"GET", "/search.php?mod=forum&page=1", "", 404, kNotFound},
      {"GET", "/", "", 404, kNotFound},
      {"POST", "/forum-98-1.html", "", 404, kNotFound},
  };
  httplib::Client client = forum_->client();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.method + " " + c.path);
    const httplib::Result result =
        c.method == "GET"
            ? client.Get(c.path.c_str())
            : client.Post(c.path.c_str(), c.body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.want_status);
    // Every answer, the 404 error page included, must carry the GBK content type.
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=gbk");
    // The expectations are UTF-8, so the GBK body is converted before searching it.
    EXPECT_NE(utf8_from_gbk(result->body).find(c.want_in_page), std::string::npos);
  }
}

TEST_F(DemoForumServerTest, SearchPostSetsSessionCookieAndRedirectsToANewSearch) {
  httplib::Client client = forum_->client();
  const std::string result_stem = forum_->site().base_url + "/search.php?mod=forum&searchid=";
  std::string first_location;
  // The posts carry no Cookie header, so each run arrives as a new visitor, and the shared forum's
  // 10-second interval does not turn the second run away.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const httplib::Result answer =
        client.Post("/search.php?searchsubmit=yes", search_form(gbk_from_utf8("源码")),
                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 302);
    EXPECT_FALSE(set_cookie(answer, "cz_2132_sid").empty());
    const std::string location = answer->get_header_value("Location");
    ASSERT_EQ(location.rfind(result_stem, 0), 0u) << location;
    EXPECT_NE(location, first_location);  // every post creates its own search
    first_location = location;
    const httplib::Result first_page =
        client.Get(location.substr(forum_->site().base_url.size()).c_str());
    ASSERT_TRUE(first_page);
    EXPECT_EQ(first_page->status, 200);
  }
}

// The thread numbers of a result page's rows, in order.
std::vector<int32_t> result_tids(const std::string& page) {
  std::vector<int32_t> tids;
  const std::string item = "<li class=\"pbw\" id=\"";
  // Searching again from at + 1 finds the next row. stoi reads the digits of the id attribute and
  // stops at its closing quote.
  for (size_t at = page.find(item); at != std::string::npos; at = page.find(item, at + 1)) {
    tids.push_back(std::stoi(page.substr(at + item.size())));
  }
  return tids;
}

// The search looks in the boards "srchfid[]" names, and in every board without it: "srhfid"
// only preselects the forum's board menu.
TEST_F(DemoForumServerTest, SrchfidRestrictsTheBoardsSearchedAndSrhfidAloneDoesNot) {
  const Text keyword = gbk_from_utf8("源码");
  const std::vector<BoardThread>& others = forum_->site().other_threads;
  const std::vector<int32_t> other_hits = title_search_hits(others, keyword);
  ASSERT_FALSE(other_hits.empty());
  struct Case {
    const char* boards;
    bool want_other_board;
  };
  // "srchfid[]", whether percent-encoded or not, limits the search to the boards it names.
  // "srhfid" alone, or no board field at all, searches every board, and naming a second board
  // brings the other board's hits back.
  const Case kCases[] = {
      {"&srhfid=98&srchfid%5B%5D=98", false},
      {"&srchfid[]=98", false},
      {"&srhfid=98", true},
      {"", true},
      {"&srchfid%5B%5D=98&srchfid%5B%5D=97", true},
  };
  httplib::Client client = forum_->client();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.boards);
    const httplib::Result answer =
        client.Post("/search.php?searchsubmit=yes", search_form(keyword, kFormHash, c.boards),
                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 302);
    std::set<int32_t> listed;
    const std::string location =
        answer->get_header_value("Location").substr(forum_->site().base_url.size());
    // A page beyond the last is the last page again.
    std::vector<int32_t> previous;
    // A page beyond the last repeats the last page, so the walk stops at the first page equal to
    // the one before it, with 40 pages as a ceiling.
    for (int page = 1; page <= 40; ++page) {
      const httplib::Result result =
          client.Get((location + "&page=" + std::to_string(page)).c_str());
      ASSERT_TRUE(result);
      const std::vector<int32_t> tids = result_tids(result->body);
      if (tids == previous) break;
      listed.insert(tids.begin(), tids.end());
      previous = tids;
    }
    for (const int32_t i : other_hits) {
      EXPECT_EQ(listed.count(others[i].tid) == 1, c.want_other_board) << others[i].tid;
    }
    // More threads listed than the other board's hits shows that board 98's own hits were listed
    // too.
    EXPECT_GT(listed.size(), other_hits.size());
  }
}

// As the forum's stock settings have it, a session starts one new search every 10 seconds and
// is told so otherwise; the interval can be turned off.
TEST(DemoForumSearchInterval, ASessionSearchesOnceInTenSecondsUnlessTurnedOff) {
  for (const bool interval : {true, false}) {
    SCOPED_TRACE(interval ? "stock interval" : "no interval");
    LoopbackForum forum(
        ServeOptions{.form_hash_check = FormHashCheck::kFixedToken,
                     .search_interval = interval ? kStockSearchInterval : std::chrono::seconds(0)});
    httplib::Client client = forum.client();
    // The saltkey cookie picks the session, so "sessionA" and "sessionB" are two sessions for the
    // interval.
    const auto search = [&](const std::string& session) {
      return client.Post("/search.php?searchsubmit=yes", {{"Cookie", "cz_2132_saltkey=" + session}},
                         search_form("json"), "application/x-www-form-urlencoded");
    };
    const httplib::Result first = search("sessionA");
    // The second search from sessionA comes within the interval. sessionB has no earlier search,
    // so it gets through either way.
    const httplib::Result again = search("sessionA");
    const httplib::Result other = search("sessionB");
    ASSERT_TRUE(first && again && other);
    EXPECT_EQ(first->status, 302);
    EXPECT_EQ(other->status, 302);
    if (interval) {
      // A search turned away by the interval answers 200 with the message page, not a redirect.
      EXPECT_EQ(again->status, 200);
      EXPECT_NE(utf8_from_gbk(again->body)
                    .find("<div id=\"messagetext\" class=\"alert_error\">\n<p>抱歉，您在 10 "
                          "秒内只能进行一次搜索</p>"),
                std::string::npos);
    } else {
      EXPECT_EQ(again->status, 302);
    }
  }
}

// As the forum does: a first visit is given a session and a last visit an hour back, every page
// carries the session's token, and a search is taken only with the token of its own session.
TEST(DemoForumSessions, SearchTakesOnlyTheTokenOfItsOwnSession) {
  // Default options: the session token check and the stock interval.
  LoopbackForum forum;
  httplib::Client client = forum.client();
  const auto visit = [&client](const std::string& cookies) {
    return client.Get("/forum-98-1.html", {{"Cookie", cookies}});
  };
  // A visit without cookies is a first visit. It is given a new saltkey, the last-visit cookie set
  // to kFirstVisitLastVisit, and a token of its own.
  const httplib::Result first = visit("");
  ASSERT_TRUE(first);
  const std::string session = set_cookie(first, "cz_2132_saltkey");
  const std::string token = form_hash_in(first->body);
  ASSERT_FALSE(session.empty());
  EXPECT_EQ(set_cookie(first, "cz_2132_lastvisit"), std::to_string(kFirstVisitLastVisit));
  EXPECT_EQ(token.size(), 8u);
  EXPECT_NE(token, kFormHash);
  // The fixed token appears nowhere on a session page, in no form.
  EXPECT_EQ(first->body.find(kFormHash), std::string::npos);  // every form carries the session's

  const std::string cookies =
      "cz_2132_saltkey=" + session + "; cz_2132_lastvisit=" + std::to_string(kFirstVisitLastVisit);
  const httplib::Result again = visit(cookies);
  ASSERT_TRUE(again);
  EXPECT_EQ(form_hash_in(again->body), token);
  // A returning visitor that sends both cookies is given no new cookie and sees the same token.
  EXPECT_EQ(again->get_header_value_count("Set-Cookie"), 0u);
  const httplib::Result other = visit("");
  ASSERT_TRUE(other);
  EXPECT_NE(set_cookie(other, "cz_2132_saltkey"), session);
  EXPECT_NE(form_hash_in(other->body), token);

  struct Case {
    const char* name;
    std::string cookies;
    std::string token;
    int want_status;
  };
  // Only the pairing of a session's cookie with that same session's token is taken. The fixed
  // token, another session's token, or the right token sent without its cookie all get 503.
  const Case kCases[] = {
      {"the session's own token", cookies, token, 302},
      {"the fixed token", cookies, kFormHash, 503},
      {"another session's token", cookies, form_hash_in(other->body), 503},
      {"the token without its session", "", token, 503},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const httplib::Result answer = client.Post(
        "/search.php?searchsubmit=yes", {{"Cookie", c.cookies}},
        search_form(gbk_from_utf8("源码"), c.token.c_str()), "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.want_status);
    if (c.want_status == 503) {
      EXPECT_NE(utf8_from_gbk(answer->body).find("您的请求来路不正确或表单验证串不符"),
                std::string::npos);
    }
  }
}

// A visitor's last-visit cookie decides which rows have new replies.
TEST(DemoForumSessions, RowsRepliedToSinceTheLastVisitHaveNewReplies) {
  LoopbackForum forum;
  httplib::Client client = forum.client();
  // The marker is passed through GBK and back, so it matches exactly what utf8_from_gbk makes of
  // the page.
  const std::string kNew = utf8_from_gbk(gbk_from_utf8("有新回复 - 新窗口打开"));
  const auto new_rows = [&](const std::string& cookies) {
    const httplib::Result page = client.Get("/forum-98-1.html", {{"Cookie", cookies}});
    const std::string text = page ? utf8_from_gbk(page->body) : std::string();
    size_t count = 0;
    for (size_t at = text.find(kNew); at != std::string::npos; at = text.find(kNew, at + 1)) {
      ++count;
    }
    return count;
  };
  const size_t first_visit = new_rows("");
  EXPECT_GT(first_visit, 1u);
  // A first visit is given kFirstVisitLastVisit, so sending that cookie marks the same rows as
  // sending none.
  EXPECT_EQ(new_rows("cz_2132_lastvisit=" + std::to_string(kFirstVisitLastVisit)), first_visit);
  // A last visit at the forum's clock leaves no row with new replies.
  EXPECT_EQ(new_rows("cz_2132_lastvisit=" + std::to_string(kForumNow)), 0u);
  // A last visit of 0 marks every row on page 1: the 3 pinned threads plus a full page of ordinary
  // ones.
  EXPECT_EQ(new_rows("cz_2132_lastvisit=0"), 3u + kThreadsPerListingPage);
}

}  // namespace

}  // namespace demo_forum
