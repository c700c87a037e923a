/*
 * Checks both dumps against the demo site's own data line by line. It also runs the built command
 * named by DEMO_FORUM, to check that its output and exit status match the library calls.
 */
#include "demo_forum/thread_dump.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "demo_forum/board_threads.h"
#include "demo_forum/demo_site.h"
#include "text/code_page.h"

namespace demo_forum {

using text::gbk_from_utf8;

namespace {

std::vector<std::string> lines_of(const std::string& json) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Only text up to the last newline is kept. json_array ends with "]\n", so its closing line is
  // included and no empty line follows it.
  for (size_t end = json.find('\n'); end != std::string::npos; end = json.find('\n', start)) {
    lines.push_back(json.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The board in the order of its listing pages, a thread a line, titles escaped for JSON.
TEST(ThreadDump, ListsTheBoardPageByPageWithItsAddresses) {
  DemoSite site = build_demo_site("http://forum.example");
  // A quote, a backslash and a newline in the first title exercise all three kinds of escape in
  // json_string.
  site.threads[0].title = "a\"b\\c\n";
  const std::vector<std::string> lines = lines_of(listing_threads_json(site));
  // There is one line per thread, plus the two lines holding "[" and "]".
  ASSERT_EQ(lines.size(), static_cast<size_t>(kBoardThreadCount) + 2);
  EXPECT_EQ(lines.front(), "[");
  EXPECT_EQ(lines.back(), "]");
  const std::string first_tid = std::to_string(site.threads[0].tid);
  EXPECT_TRUE(contains(lines[1], "{\"page\": 1, \"tid\": " + first_tid +
                                     ", \"url\": \"http://forum.example/thread-" + first_tid +
                                     "-1-1.html\", \"title\": \"a\\\"b\\\\c\\u000a\""))
      << lines[1];
  EXPECT_TRUE(contains(lines[1], "\"new_replies\": true}")) << lines[1];
  // lines[kThreadsPerListingPage + 1] is the first row of page 2. lines[kBoardThreadCount] is the
  // last row, which the test expects on page 37.
  EXPECT_TRUE(contains(lines[kThreadsPerListingPage + 1], "{\"page\": 2, "));
  EXPECT_TRUE(contains(lines[kBoardThreadCount], "{\"page\": 37, "));
}

// A search lists the board's hits only, ten to a result page.
TEST(ThreadDump, ListsTheHitsOfATitleSearchOfTheBoard) {
  const DemoSite site = build_demo_site("http://forum.example");
  const std::vector<std::string> lines = lines_of(search_hits_json(site, gbk_from_utf8("源码")));
  // The expected hits come from search_hits on board "98" directly, so the dump's count and order
  // are checked against them.
  const auto hits = search_hits(site, gbk_from_utf8("源码"), {"98"});
  ASSERT_GT(hits.size(), 10u);
  ASSERT_EQ(lines.size(), hits.size() + 2);
  EXPECT_TRUE(
      contains(lines[1], "{\"page\": 1, \"tid\": " + std::to_string(hits[0]->tid) +
                             ", \"url\": \"http://forum.example/forum.php?mod=viewthread&tid=" +
                             std::to_string(hits[0]->tid) + "&highlight=%D4%B4%C2%EB\""))
      << lines[1];
  // lines[11] holds the eleventh hit, the first one on result page 2.
  EXPECT_TRUE(contains(lines[11], "{\"page\": 2, "));
  for (const BoardThread& other : site.other_threads) {
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [&other](const std::string& line) {
      // The trailing comma keeps one tid from matching a longer tid that starts with the same
      // digits.
      return contains(line, "\"tid\": " + std::to_string(other.tid) + ",");
    }));
  }
}

// What the command prints, and its exit status.
std::pair<std::string, int> run(const std::string& arguments) {
  // stderr goes to /dev/null, so the output holds only what the command writes to stdout.
  FILE* pipe = popen((std::string(DEMO_FORUM) + " " + arguments + " 2>/dev/null").c_str(), "r");
  std::string output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  // A command that does not exit normally, one killed by a signal for example, gives -1.
  return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The command line takes the keyword in UTF-8 and the address the dump's links go under.
TEST(ThreadDump, CommandPrintsTheDumpsAndExits) {
  const DemoSite site = build_demo_site("http://127.0.0.1:9");
  // A trailing slash on --base-url gives the same dump as a site built without it, and the option
  // may come before or after the dump option.
  EXPECT_EQ(run("--dump-threads --base-url http://127.0.0.1:9/"),
            std::make_pair(listing_threads_json(site), 0));
  EXPECT_EQ(run("--base-url http://127.0.0.1:9 --dump-search 源码"),
            std::make_pair(search_hits_json(site, gbk_from_utf8("源码")), 0));
  // Asking for both dumps at once makes the command exit with status 2.
  EXPECT_EQ(run("--dump-threads --dump-search 源码").second, 2);
}

}  // namespace

}  // namespace demo_forum
