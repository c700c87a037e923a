#pragma once

#include <cstdint>
#include <optional>

#include "text/text.h"

namespace web {

// Cutting a URL (GBK text) into the pieces a connection needs. Nothing is validated and nothing
// fails: every text gives some result.

// The host of url, lower-cased. domain_only keeps the last labels only; keep_port leaves
// ":port" behind the host. Without label_count the host is the text between the scheme
// ("http://" is assumed when missing) and the next "/", and domain_only keeps two labels. With
// label_count (n) every scheme is dropped, the text is cut at its first "/", and the last n + 2
// labels are kept, or n + 1 with domain_only (n below 1 counts as 0).
text::Text url_host(const text::Text& url, bool domain_only = false, bool keep_port = false,
                    std::optional<int32_t> label_count = std::nullopt);

// The port behind the host's last ":", else 443 for a URL starting with "https" and 80
// otherwise. A port without digits gives 0.
int32_t url_port(const text::Text& url);

// The path and query of url as written, from the first "/" at or behind the host; "/" when
// there is none.
text::Text url_path(const text::Text& url);

}  // namespace web
