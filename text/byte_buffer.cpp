/*
 * Converts between ByteBuffer and Text and builds buffers from counts. Only the conversions to
 * Text stop at the first zero byte; every other function keeps all bytes, zeros included.
 */
#include "text/byte_buffer.h"

#include <algorithm>

namespace text {

ByteBuffer text_to_bytes(const Text& t) { return ByteBuffer(t); }

Text bytes_to_text(const ByteBuffer& b) {
  std::string_view bytes = b.view();
  // find gives npos when there is no zero byte, and substr(0, npos) then keeps the whole buffer.
  return Text(bytes.substr(0, bytes.find('\0')));
}

Text bytes_to_text(ByteBuffer&& b) {
  std::string bytes = std::move(b).release();
  // Truncates the released string in place, so no second buffer is built here.
  if (size_t nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
  return bytes;
}

int32_t length_of_bytes(const ByteBuffer& b) { return static_cast<int32_t>(b.size()); }

ByteBuffer join_bytes(const ByteBuffer& a, const ByteBuffer& b) {
  ByteBuffer joined;
  joined.reserve(a.size() + b.size());
  joined.append(a.data(), a.size());
  joined.append(b.data(), b.size());
  return joined;
}

ByteBuffer left_bytes(const ByteBuffer& b, int32_t n) {
  if (n <= 0) return {};
  return ByteBuffer(b.data(), std::min<size_t>(static_cast<size_t>(n), b.size()));
}

ByteBuffer zero_bytes(int32_t n) {
  if (n <= 0) return {};
  return ByteBuffer(std::string(static_cast<size_t>(n), '\0'));
}

bool bytes_equal(const ByteBuffer& a, const ByteBuffer& b) { return a == b; }

}  // namespace text
