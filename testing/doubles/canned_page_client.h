#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "web/internet_client.h"

namespace test_support {

// An InternetClient that answers every request from memory, without a socket, with the same
// head and body, as a hostile server could send them; the head is not delivered when it does not
// fit the caller's buffer.
class CannedPageClient final : public web::InternetClient {
 public:
  CannedPageClient(std::string head, std::string body)
      : head_(std::move(head)), body_(std::move(body)) {}

  web::InternetHandle open(const text::Text&, web::InternetAccess, const std::optional<text::Text>&,
                           const std::optional<text::Text>&) override {
    return web::InternetHandle{1};
  }
  web::InternetHandle connect(web::InternetHandle, const text::Text&, int32_t) override {
    return web::InternetHandle{2};
  }
  web::InternetHandle open_request(web::InternetHandle, const text::Text&, const text::Text&,
                                   const text::Text&, uint32_t) override {
    return web::InternetHandle{3};
  }
  web::ExchangeStatus send(web::InternetHandle, const text::Text&, std::string_view) override {
    read_offset_ = 0;
    return {web::ExchangeOutcome::kCompleted, 200};
  }
  uint32_t read(web::InternetHandle, unsigned char* buffer, uint32_t size) override;
  uint64_t data_available(web::InternetHandle) override { return body_.size() - read_offset_; }
  bool query_raw_headers(web::InternetHandle, std::span<char> buffer) override;
  void close(web::InternetHandle) override {}

 private:
  std::string head_;
  std::string body_;
  size_t read_offset_ = 0;
};

}  // namespace test_support
