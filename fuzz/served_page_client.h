#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "web/internet_client.h"

// An InternetClient whose every request is answered with the same head and body, as a hostile
// server could send them; the head is not delivered when it does not fit the caller's buffer.
class ServedPageClient final : public InternetClient {
 public:
  ServedPageClient(std::string head, std::string body)
      : head_(std::move(head)), body_(std::move(body)) {}

  InternetHandle open(const Text&, InternetAccess, const std::optional<Text>&,
                      const std::optional<Text>&) override {
    return InternetHandle{1};
  }
  InternetHandle connect(InternetHandle, const Text&, int32_t) override {
    return InternetHandle{2};
  }
  InternetHandle open_request(InternetHandle, const Text&, const Text&, const Text&,
                              uint32_t) override {
    return InternetHandle{3};
  }
  ExchangeStatus send(InternetHandle, const Text&, std::string_view) override {
    read_offset_ = 0;
    return {ExchangeOutcome::kCompleted, 200};
  }
  uint32_t read(InternetHandle, unsigned char* buffer, uint32_t size) override;
  uint64_t data_available(InternetHandle) override { return body_.size() - read_offset_; }
  bool query_raw_headers(InternetHandle, std::span<char> buffer) override;
  void close(InternetHandle) override {}

 private:
  std::string head_;
  std::string body_;
  size_t read_offset_ = 0;
};
