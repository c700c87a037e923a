// A response head as a server may send it: the Set-Cookie lines become the returned cookies and
// are merged into the caller's cookie string.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_fields.h"
#include "fuzz/served_page_client.h"
#include "web/fetch_web_page.h"

using text::ByteBuffer;
using text::Text;
using web::fetch_web_page;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> fields = fuzz_fields(data, size, 2);
  ServedPageClient client(fields[0], "body");
  Text cookies = fields[1];
  Text returned_cookies;
  Text raw_headers;
  const ByteBuffer body = fetch_web_page(client, "http://127.0.0.1/", 0, {}, &cookies,
                                         &returned_cookies, nullptr, &raw_headers);
  FUZZ_CHECK(body.view() == "body");
  // A head the caller's 5000 bytes cannot hold is never taken in part.
  FUZZ_CHECK(raw_headers.size() <= 5000);
  FUZZ_CHECK(returned_cookies.size() <= raw_headers.size());
  return 0;
}
