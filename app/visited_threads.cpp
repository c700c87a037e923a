/*
 * Remembers visited thread numbers in two containers that add keeps in step: a deque holding their
 * order, oldest at the front, and a hash set answering contains without a scan. written and read
 * turn the deque into newline-ended lines and back.
 */
#include "app/visited_threads.h"

#include <algorithm>

namespace app {

bool is_thread_id(std::string_view text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool VisitedThreads::contains(std::string_view thread_id) const {
  return known_.contains(std::string(thread_id));
}

void VisitedThreads::add(std::string_view thread_id) {
  if (!is_thread_id(thread_id)) return;
  const std::string id(thread_id);
  if (known_.contains(id)) {
    // A revisit removes the old entry with a linear scan of the deque, so the id is pushed back
    // once, as the latest.
    order_.erase(std::find(order_.begin(), order_.end(), id));
  } else {
    known_.insert(id);
  }
  order_.push_back(id);
  if (order_.size() > kMostRemembered) {
    known_.erase(order_.front());
    order_.pop_front();
  }
}

std::string VisitedThreads::written() const {
  std::string text;
  for (const std::string& id : order_) text.append(id).append("\n");
  return text;
}

std::optional<VisitedThreads> VisitedThreads::read(std::string_view written) {
  VisitedThreads visited;
  size_t lines = 0;
  while (!written.empty()) {
    const size_t end = written.find('\n');
    // A last line without its newline, or a 5001st line, rejects the whole text and keeps nothing
    // of it.
    if (end == std::string_view::npos || ++lines > kMostRemembered) return {};
    const std::string_view line = written.substr(0, end);
    if (!is_thread_id(line)) return {};
    visited.add(line);
    written.remove_prefix(end + 1);
  }
  return visited;
}

}  // namespace app
