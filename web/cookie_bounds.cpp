#include "web/cookie_bounds.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <numeric>
#include <unordered_map>

namespace web {

namespace {

constexpr size_t kFields = 7;
constexpr std::string_view kHttpOnlyMark = "#HttpOnly_";

// The seven fields of a line; missing ones are empty.
std::array<std::string_view, kFields> fields_of(std::string_view line) {
  std::array<std::string_view, kFields> fields{};
  for (size_t i = 0; i < kFields; ++i) {
    const size_t tab = i + 1 < kFields ? line.find('\t') : std::string_view::npos;
    fields[i] = line.substr(0, tab);
    line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
  }
  return fields;
}

// The host a line's cookie is sent to, in lower case.
std::string host_of(std::string_view field) {
  if (field.starts_with(kHttpOnlyMark)) field.remove_prefix(kHttpOnlyMark.size());
  if (field.starts_with('.')) field.remove_prefix(1);
  std::string host(field);
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return host;
}

}  // namespace

std::string cookie_identity(std::string_view line) {
  const auto fields = fields_of(line);
  return host_of(fields[0]) + '\t' + std::string(fields[2]) + '\t' + std::string(fields[5]);
}

std::vector<bool> cookies_to_keep(const std::vector<std::string>& lines) {
  std::vector<std::string> hosts;
  std::vector<size_t> sizes;
  std::unordered_map<std::string, size_t> counts;
  size_t bytes = 0;
  for (const std::string& line : lines) {
    const auto fields = fields_of(line);
    hosts.push_back(host_of(fields[0]));
    sizes.push_back(fields[5].size() + 1 + fields[6].size());
    ++counts[hosts.back()];
    bytes += sizes.back();
  }
  std::vector<size_t> order(lines.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&sizes](size_t a, size_t b) { return sizes[a] > sizes[b]; });
  std::vector<bool> keep(lines.size(), true);
  // Caps are only ever passed less as cookies go, so one pass in the order of going is enough.
  for (size_t i : order) {
    if (counts[hosts[i]] <= kMostCookiesForAHost && bytes <= kMostCookieBytes) continue;
    keep[i] = false;
    --counts[hosts[i]];
    bytes -= sizes[i];
  }
  return keep;
}

}  // namespace web
