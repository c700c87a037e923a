/*
 * Turns the demo site's data into JSON text for client tests. listing_threads_json walks the
 * listing pages in order, and search_hits_json walks the hits of one board search. Each row is
 * built as an object of fields, and json_array joins the rows. Every text field passes through
 * json_string, which turns the site's GBK into UTF-8 and escapes it.
 */
#include "demo_forum/thread_dump.h"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "demo_forum/board_threads.h"
#include "demo_forum/listing_page.h"
#include "demo_forum/title_search.h"
#include "text/code_page.h"

namespace demo_forum {

using text::Text;
using text::utf8_from_gbk;

namespace {

// A JSON string of a GBK text: titles may hold quotes and backslashes.
std::string json_string(std::string_view gbk) {
  std::string quoted = "\"";
  for (const char c : utf8_from_gbk(gbk)) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// One object a line, so that a failing comparison points at its thread.
std::string json_array(const std::vector<std::string>& objects) {
  std::string array = "[\n";
  for (size_t i = 0; i < objects.size(); ++i) {
    array += objects[i];
    // Every object but the last ends in a comma, so two objects give the lines "[", "a,", "b" and
    // "]".
    array += i + 1 < objects.size() ? ",\n" : "\n";
  }
  return array + "]\n";
}

std::string field(std::string_view name, const std::string& json_value) {
  return "\"" + std::string(name) + "\": " + json_value;
}

}  // namespace

std::string listing_threads_json(const DemoSite& site) {
  std::vector<std::string> objects;
  for (int32_t page = 1; page <= kListingPageCount; ++page) {
    for (const int32_t i : listing_page_rows(page)) {
      const BoardThread& thread = site.threads[i];
      objects.push_back(
          "{" + field("page", std::to_string(page)) + ", " +
          field("tid", std::to_string(thread.tid)) + ", " +
          field("url", json_string(listing_thread_url(site.base_url, thread.tid, page))) + ", " +
          field("title", json_string(thread.title)) + ", " +
          field("author", json_string(shown_author(thread))) + ", " +
          field("replies", std::to_string(thread.replies)) + ", " +
          field("views", std::to_string(thread.views)) + ", " +
          field("new_replies", has_new_replies(thread, kFirstVisitLastVisit) ? "true" : "false") +
          "}");
    }
  }
  return json_array(objects);
}

std::string search_hits_json(const DemoSite& site, const Text& keyword) {
  const std::vector<const BoardThread*> hits =
      search_hits(site, keyword, {std::to_string(kBoardId)});
  std::vector<std::string> objects;
  for (size_t i = 0; i < hits.size(); ++i) {
    // Hits are counted from 0 in result order, so with ten to a page hit 9 is still on page 1 and
    // hit 10 opens page 2.
    const int32_t page = static_cast<int32_t>(i) / kResultsPerPage + 1;
    objects.push_back(
        "{" + field("page", std::to_string(page)) + ", " +
        field("tid", std::to_string(hits[i]->tid)) + ", " +
        field("url", json_string(result_thread_url(site.base_url, hits[i]->tid, keyword))) + ", " +
        field("title", json_string(hits[i]->title)) + "}");
  }
  return json_array(objects);
}

}  // namespace demo_forum
