#pragma once

#include <optional>

#include "text/text.h"
#include "web/exchange_status.h"
#include "web/internet_client.h"

namespace forum {

// A page of the forum as a load gets it: its text (GBK), empty unless the page came, and how
// the exchange ended.
struct ForumPage {
  text::Text text;
  web::ExchangeStatus status;
};

// Fetches the page at url: a GET, or a POST of form (already percent-encoded) when given. An
// error page (status 400 and above) does not count as the page: its text is left out.
[[nodiscard]] ForumPage fetch_forum_page(web::InternetClient& internet, const text::Text& url,
                                         const std::optional<text::Text>& form = std::nullopt);

}  // namespace forum
