#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/text.h"

namespace text {

// Raw bytes with their count, kept apart from Text so that a body off the network is never
// taken for text by accident. Bytes may include zeros.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  explicit ByteBuffer(std::string bytes) : bytes_(std::move(bytes)) {}
  ByteBuffer(const void* data, size_t size) : bytes_(static_cast<const char*>(data), size) {}

  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  const unsigned char* data() const {
    return reinterpret_cast<const unsigned char*>(bytes_.data());
  }
  unsigned char* data() { return reinterpret_cast<unsigned char*>(bytes_.data()); }
  std::string_view view() const { return bytes_; }

  // Appends in place with amortised growth, so collecting a body chunk by chunk stays linear.
  void append(const void* data, size_t size) {
    bytes_.append(static_cast<const char*>(data), size);
  }
  void reserve(size_t size) { bytes_.reserve(size); }
  size_t capacity() const { return bytes_.capacity(); }

  // Hands the storage over, e.g. to turn a body into Text without copying it.
  std::string release() && { return std::move(bytes_); }

  friend bool operator==(const ByteBuffer&, const ByteBuffer&) = default;

 private:
  std::string bytes_;
};

// The bytes of t, without a terminator.
ByteBuffer text_to_bytes(const Text& t);
// The bytes before the first zero byte, or all of them. The copying form is kept for the
// general interface; the program calls the moving one only.
Text bytes_to_text(const ByteBuffer& b);
Text bytes_to_text(ByteBuffer&& b);

// n zero bytes; n <= 0 gives an empty buffer.
ByteBuffer zero_bytes(int32_t n);

// Kept for the general interface; the program does not call them.
int32_t length_of_bytes(const ByteBuffer& b);
ByteBuffer join_bytes(const ByteBuffer& a, const ByteBuffer& b);
// The first min(n, length) bytes; n < 0 gives an empty buffer.
ByteBuffer left_bytes(const ByteBuffer& b, int32_t n);
bool bytes_equal(const ByteBuffer& a, const ByteBuffer& b);

}  // namespace text
