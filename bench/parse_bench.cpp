// Times the listing pattern over the bytes of a listing page: the GBK -> UTF-16 conversion,
// find_matches and reading every sub-match, as load_listing_page does. bench/compare runs
// Node's and Python's engines over the same files in the same run. The engine's search alone,
// over the page already converted and without reading anything, is timed as well: it shows
// how much of the whole is the engine's.
//
//   parse_bench --write-pages DIR   writes demo.html, rows-5000.html (GBK) and pattern.txt (UTF-8)
//   parse_bench DIR [--benchmark_...] times our search over DIR's pages

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/allocator_policy.h"
#include "bench/bench_forum.h"
#include "bench/bench_results.h"
#include "forum/forum_site.h"
#include "regex/regex_component.h"
#include "regex/regex_object.h"
#include "text/code_page.h"

using app::keep_large_buffers_in_heap;
using forum::Site;
using regex::make_pcre2_regex_component;
using regex::RegexComponent;
using regex::RegexObject;
using regex::SearchedText;
using text::decode_to_utf16;
using text::kAnsiCodePage;
using text::Text;
using text::utf8_from_gbk;

namespace {

constexpr int kLargePageRows = 5000;
// The pages are written for the demo forum at its usual address, and searched for its rows.
constexpr char kForum[] = "http://127.0.0.1:8098";

struct PageFile {
  const char* label;
  const char* file;
  int rows;
};
constexpr PageFile kPages[] = {{"demo", "demo.html", 20},
                               {"rows5000", "rows-5000.html", kLargePageRows}};

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

Text read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Text(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_pages(const std::string& dir, const Site& site) {
  return write_file(dir + "/demo.html", demo_listing_page(site.base_url())) &&
         write_file(dir + "/rows-5000.html",
                    listing_page_of_rows(site.base_url(), kLargePageRows)) &&
         write_file(dir + "/pattern.txt", utf8_from_gbk(site.listing_row_pattern()));
}

void BM_Parse(benchmark::State& state, const Text& pattern, const Text& page, int rows) {
  RegexObject regex;
  // The handlers keep the page they search, and the object shares a large one with them.
  const auto kept_page = std::make_shared<const Text>(page);
  size_t bytes_read = 0;
  for (auto _ : state) {
    if (!regex.find_matches(pattern, kept_page)) state.SkipWithError("search failed");
    const int32_t count = regex.match_count();
    for (int32_t i = 1; i <= count; ++i) {
      for (int32_t group = 1; group <= 3; ++group)
        bytes_read += regex.submatch_text(i, group).size();
    }
    if (count != rows) state.SkipWithError("wrong number of rows");
  }
  benchmark::DoNotOptimize(bytes_read);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

// The search as find_matches runs it, on the page find_matches would have converted.
void BM_Search(benchmark::State& state, const Text& pattern, const Text& page, int rows) {
  const std::u16string units = decode_to_utf16(page, kAnsiCodePage);
  const std::shared_ptr<RegexComponent> engine = make_pcre2_regex_component();
  engine->set_options({.ignore_case = true, .multiline = true, .global = true});
  engine->set_pattern(decode_to_utf16(pattern, kAnsiCodePage));
  for (auto _ : state) {
    const auto matches = engine->execute(units, SearchedText::kDecodedGbk);
    if (!matches || matches->matches.size() != static_cast<size_t>(rows)) {
      state.SkipWithError("wrong number of rows");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  keep_large_buffers_in_heap();  // as the program does at start
  const Site site(kForum);
  if (argc == 3 && std::strcmp(argv[1], "--write-pages") == 0) {
    return write_pages(argv[2], site) ? 0 : 1;
  }
  if (argc < 2 || argv[1][0] == '-') {
    std::fputs("usage: parse_bench --write-pages DIR | parse_bench DIR [benchmark flags]\n",
               stderr);
    return 2;
  }
  const std::string dir = argv[1];
  for (const PageFile& page : kPages) {
    // Each benchmark keeps its own copy of the page.
    const Text bytes = read_file(dir + "/" + page.file);
    using Benchmark = void (*)(benchmark::State&, const Text&, const Text&, int);
    const std::pair<const char*, Benchmark> kRuns[] = {{"BM_Parse/", BM_Parse},
                                                       {"BM_Search/", BM_Search}};
    for (const auto& [name, run] : kRuns) {
      benchmark::RegisterBenchmark((name + std::string(page.label)).c_str(), run,
                                   site.listing_row_pattern(), bytes, page.rows)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  argv[1] = argv[0];
  int benchmark_argc = argc - 1;
  benchmark::Initialize(&benchmark_argc, argv + 1);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const PageFile& page : kPages) {
    print_result(std::string("parse_ours_") + page.label,
                 reporter.seconds[std::string("BM_Parse/") + page.label + "/real_time"]);
    print_result(std::string("parse_search_") + page.label,
                 reporter.seconds[std::string("BM_Search/") + page.label + "/real_time"]);
  }
  benchmark::Shutdown();
}
