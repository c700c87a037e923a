// Cutting a URL from a page or a redirection into host, port and path.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_fields.h"
#include "web/url_parts.h"

using text::Text;
using web::url_host;
using web::url_path;
using web::url_port;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> fields = fuzz_fields(data, size, 2);
  const Text& url = fields[0];
  const int32_t label_count = fuzz_number(fields[1]);
  // This tries all four mixes of the two flags, each with and without a label count from the
  // second field.
  for (const bool domain_only : {false, true}) {
    for (const bool keep_port : {false, true}) {
      FUZZ_CHECK(url_host(url, domain_only, keep_port).size() <= url.size());
      FUZZ_CHECK(url_host(url, domain_only, keep_port, label_count).size() <= url.size());
    }
  }
  (void)url_port(url);
  const Text path = url_path(url);
  // Whatever url is, empty or malformed, url_path must give a path that starts with "/".
  FUZZ_CHECK(!path.empty() && path[0] == '/');
  return 0;
}
