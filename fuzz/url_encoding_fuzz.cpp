// Percent-encoding a keyword typed by the user or taken from a page.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_fields.h"
#include "text/url_encoding.h"

using text::Text;
using text::url_encode;

namespace {

// Lowercase hex digits do not pass, so the escapes must use uppercase.
bool is_upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Text t = fuzz_fields(data, size, 1)[0];
  const Text encoded = url_encode(t);
  // By default every byte becomes "%XY", three bytes each, so a two-byte input gives six.
  FUZZ_CHECK(encoded.size() == 3 * t.size());
  for (size_t i = 0; i < encoded.size(); i += 3) {
    FUZZ_CHECK(encoded[i] == '%' && is_upper_hex(encoded[i + 1]) && is_upper_hex(encoded[i + 2]));
  }
  // With the second argument true, the result may leave bytes unescaped but never grows beyond the
  // full escape.
  FUZZ_CHECK(url_encode(t, true).size() <= encoded.size());
  (void)url_encode(t, false, true);
  (void)url_encode(t, true, true);
  return 0;
}
