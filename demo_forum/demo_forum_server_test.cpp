#include "demo_forum/demo_forum_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "demo_forum/html_text.h"
#include "demo_forum/loopback_forum.h"
#include "demo_forum/title_search.h"
#include "text/code_page.h"
#include "text/url_encoding.h"

namespace {

class DemoForumServerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { forum_ = std::make_unique<LoopbackForum>(); }
  static void TearDownTestSuite() { forum_.reset(); }

  static std::unique_ptr<LoopbackForum> forum_;
};

std::unique_ptr<LoopbackForum> DemoForumServerTest::forum_;

// The search form exactly as the program posts it, every byte of the keyword percent-encoded.
std::string search_form(const Text& keyword, const char* formhash = kFormHash) {
  return std::string("mod=forum&formhash=") + formhash +
         "&srchtype=title&srhfid=98&srhlocality=forum%3A%3Aforumdisplay&srchtxt=" +
         url_encode(keyword) + "&searchsubmit=true";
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
  const Case kCases[] = {
      {"GET", "/forum-98-1.html", "", 200, "<span title=\"共 37 页\">"},
      {"GET", "/forum-98-37.html", "", 200, "<strong>37</strong>"},
      {"GET", "/forum-98-2.html?rows=3", "", 200, "<strong>2</strong>"},
      {"GET", "/thread-" + tid + "-1-1.html", "", 200, title},
      {"GET", "/forum.php?mod=viewthread&tid=" + tid + "&highlight=%D4%B4", "", 200, title},
      {"POST", "/search.php?searchsubmit=yes", search_form("x", "00000000"), 200, "表单验证串不符"},
      {"POST", "/search.php?searchsubmit=yes", search_form(""), 200, "尚未输入搜索关键字"},
      {"GET", "/forum-98-0.html", "", 404, kNotFound},
      {"GET", "/forum-98-38.html", "", 404, kNotFound},
      {"GET", "/forum-98-.html", "", 404, kNotFound},
      {"GET", "/forum-98--1.html", "", 404, kNotFound},
      {"GET", "/thread-1-1-1.html", "", 404, kNotFound},
      {"GET", "/forum.php?mod=viewthread&tid=1", "", 404, kNotFound},
      {"GET", "/forum.php?mod=forumdisplay&fid=98", "", 404, kNotFound},
      {"GET", "/search.php?1", "", 404, kNotFound},
      {"GET", "/search.php?mod=forum&searchid=1&page=1", "", 404, kNotFound},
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
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=gbk");
    EXPECT_NE(utf8_from_gbk(result->body).find(c.want_in_page), std::string::npos);
  }
}

TEST_F(DemoForumServerTest, SearchPostSetsSessionCookieAndRedirectsToANewSearch) {
  httplib::Client client = forum_->client();
  const std::string result_stem = forum_->site().base_url + "/search.php?mod=forum&searchid=";
  std::string first_location;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const httplib::Result answer =
        client.Post("/search.php?searchsubmit=yes", search_form(gbk_from_utf8("源码")),
                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 302);
    EXPECT_EQ(answer->get_header_value("Set-Cookie").rfind("cz_2132_sid=", 0), 0u);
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

}  // namespace
