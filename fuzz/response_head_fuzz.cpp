// A response head as a server may send it: the Set-Cookie lines become the returned cookies and
// are merged into the caller's cookie string.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_fields.h"
#include "testing/doubles/canned_page_client.h"
#include "web/fetch_web_page.h"

using test_support::CannedPageClient;
using text::Text;
using web::fetch_web_page;
using web::WebResult;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> fields = fuzz_fields(data, size, 2);
  CannedPageClient client(fields[0], "body");
  const WebResult result =
      fetch_web_page(client, {.url = "http://127.0.0.1/", .cookies = Text(fields[1])});
  FUZZ_CHECK(result.body.view() == "body");
  // A head the caller's 5000 bytes cannot hold is never taken in part.
  FUZZ_CHECK(result.raw_headers.size() <= 5000);
  FUZZ_CHECK(result.returned_cookies.size() <= result.raw_headers.size());
  return 0;
}
