/*
 * Fetches one forum page, sending a GET or, when a form is given, a POST of it, and keeps the body
 * as text only when the exchange status says the page came.
 */
#include "forum/forum_page.h"

#include <utility>

#include "text/byte_buffer.h"
#include "web/fetch_web_page.h"

namespace forum {

using text::ByteBuffer;
using text::bytes_to_text;
using text::Text;
using web::fetch_web_page;
using web::InternetClient;

ForumPage fetch_forum_page(InternetClient& internet, const Text& url,
                           const std::optional<Text>& form) {
  // A GET sends an empty text body.
  web::WebResult result =
      fetch_web_page(internet, {.url = url,
                                .method = form ? web::Method::kPost : web::Method::kGet,
                                .text_body = form.value_or(Text())});
  ForumPage page;
  page.status = result.status;
  // Otherwise text stays empty, so an error page's body never reaches the patterns.
  if (page.status.page_came()) page.text = bytes_to_text(std::move(result.body));
  return page;
}

}  // namespace forum
