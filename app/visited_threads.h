#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace app {

// The threads opened from the program, by thread number (digits), the latest last. It keeps
// the latest kMostRemembered and forgets the oldest beyond them, so its file never grows past
// about 50 KB.
class VisitedThreads {
 public:
  static constexpr size_t kMostRemembered = 5000;

  bool contains(std::string_view thread_id) const;
  // Remembers a thread as the latest visited; opening one again makes it the latest again.
  void add(std::string_view thread_id);
  size_t size() const { return order_.size(); }

  // One thread number a line, oldest first.
  std::string written() const;
  // Reads what written() wrote. Nothing for a text that is not such a list: a line that is no
  // thread number, more lines than kMostRemembered.
  [[nodiscard]] static std::optional<VisitedThreads> read(std::string_view written);

 private:
  std::deque<std::string> order_;
  std::unordered_set<std::string> known_;
};

// Whether text is a thread number as the program remembers it: one to nine digits.
bool is_thread_id(std::string_view text);

}  // namespace app
