/*
 * Plays back a canned response. read serves the body from read_offset_, which send resets for each
 * exchange, and the head is copied only when it fits whole.
 */
#include "testing/doubles/canned_page_client.h"

#include <algorithm>
#include <cstring>

namespace test_support {

using web::InternetHandle;

uint32_t CannedPageClient::read(InternetHandle, unsigned char* buffer, uint32_t size) {
  // The count is clamped to what remains, so a read after the end returns 0.
  const size_t count = std::min<size_t>(size, body_.size() - read_offset_);
  std::memcpy(buffer, body_.data() + read_offset_, count);
  read_offset_ += count;
  return static_cast<uint32_t>(count);
}

bool CannedPageClient::query_raw_headers(InternetHandle, std::span<char> buffer) {
  // The +1 is for the terminating NUL, so a 10-character head needs an 11-byte buffer.
  if (head_.size() + 1 > buffer.size()) return false;
  std::memcpy(buffer.data(), head_.c_str(), head_.size() + 1);
  return true;
}

}  // namespace test_support
