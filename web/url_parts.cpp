#include "web/url_parts.h"

#include <algorithm>

#include "text/text_array.h"
#include "text/text_extraction.h"
#include "text/text_primitives.h"

namespace web {

using text::element_count;
using text::find_in_text;
using text::find_last_in_text;
using text::get_middle_text;
using text::join_texts;
using text::left_part;
using text::length_of_text;
using text::lower_case_text;
using text::replace_in_text;
using text::right_part;
using text::split_at;
using text::Text;
using text::text_to_integer;
using text::TextArray;

namespace {

bool ends_with_slash(const Text& s) {
  // A character scan, so the trail byte of B0 2F at the end is not taken for a slash.
  return !s.empty() && find_last_in_text(s, "/") == length_of_text(s);
}

// The host between the scheme and the next "/", e.g. "http://Shop.Example.COM:8080/Index.html"
// gives "shop.example.com:8080".
Text host_behind_scheme(Text s) {
  if (!ends_with_slash(s)) s += '/';
  if (left_part(s, 8) == "https://") return get_middle_text(s, "https://", "/");
  if (find_in_text(s, "http://") == -1) s = join_texts("http://", s);
  return get_middle_text(s, "http://", "/");
}

// The last two labels of a host, e.g. "example.com" for "shop.example.com"; a host of one label
// stays whole.
Text last_two_labels(const Text& host) {
  const TextArray labels = split_at(host, ".");
  const int32_t count = element_count(labels);
  if (count < 2) return host;
  return join_texts(labels[count - 1], ".", labels[count]);
}

// The text behind the dot_number-th dot from the right, or the whole host when it has fewer
// dots; a dot in the final place is not counted. Those dots are exactly the separators between
// the labels that split_at gives, which drops a final dot too, so the cut lies behind the first
// labels and their dots: "a.b.example.com" with dot 2 gives "example.com".
Text behind_dot_from_right(const Text& host, int64_t dot_number) {
  const TextArray labels = split_at(host, ".");
  const int64_t dots = std::max(element_count(labels) - 1, 0);
  if (dot_number > dots) return host;
  size_t cut = 0;
  for (int64_t i = 1; i <= dots + 1 - dot_number; ++i) {
    cut += labels[static_cast<int32_t>(i)].size() + 1;
  }
  return host.substr(cut);
}

// The host with every scheme removed and cut at the first "/", counting labels from the right.
Text host_by_labels(Text s, int32_t label_count, bool domain_only) {
  s = replace_in_text(s, "http://", "");
  s = replace_in_text(s, "https://", "");
  if (const int32_t slash = find_in_text(s, "/"); slash != -1) s = left_part(s, slash - 1);
  const int64_t n = std::max(label_count, 0);
  return behind_dot_from_right(s, domain_only ? n + 1 : n + 2);
}

}  // namespace

Text url_host(const Text& url, bool domain_only, bool keep_port,
              std::optional<int32_t> label_count) {
  const Text s = lower_case_text(url);
  Text host;
  if (label_count) {
    host = host_by_labels(s, *label_count, domain_only);
  } else {
    host = host_behind_scheme(s);
    if (domain_only) host = last_two_labels(host);
  }
  if (keep_port) return host;
  if (const int32_t colon = find_in_text(host, ":"); colon != -1) return left_part(host, colon - 1);
  return host;
}

int32_t url_port(const Text& url) {
  const Text host_and_port = url_host(url, false, true);
  if (find_in_text(host_and_port, ":") != -1) {
    const int32_t colon = find_last_in_text(host_and_port, ":");
    return text_to_integer(right_part(host_and_port, length_of_text(host_and_port) - colon));
  }
  return left_part(lower_case_text(url), 5) == "https" ? 443 : 80;
}

Text url_path(const Text& url) {
  // The host is lower case and the URL may not be, so it is looked for ignoring case, behind
  // the scheme: a host such as "tp" or "h" also stands inside "http://".
  const int32_t scheme_end = find_in_text(url, "://");
  const int32_t host_at =
      find_in_text(url, url_host(url), scheme_end == -1 ? 1 : scheme_end + 3, true);
  const int32_t slash = find_in_text(url, "/", host_at, true);
  if (slash == -1) return "/";
  return right_part(url, length_of_text(url) - slash + 1);
}

}  // namespace web
