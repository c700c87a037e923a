#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "text/text.h"

namespace text {

// A one-dimensional array of texts indexed from 1 to its element count. An index outside that
// range is a runtime error (number 4 below 1, number 1 above the count), as the window runtime
// reports it, never undefined behaviour.
class TextArray {
 public:
  TextArray() = default;
  TextArray(std::initializer_list<Text> elements) : elements_(elements) {}
  explicit TextArray(std::vector<Text> elements) : elements_(std::move(elements)) {}

  int32_t count() const { return static_cast<int32_t>(elements_.size()); }
  const Text& operator[](int32_t index) const { return elements_[checked(index)]; }
  Text& operator[](int32_t index) { return elements_[checked(index)]; }
  void append(Text element) { elements_.push_back(std::move(element)); }

  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }
  // Kept for the general interface; the program does not call it.
  const std::vector<Text>& elements() const { return elements_; }

  friend bool operator==(const TextArray&, const TextArray&) = default;

 private:
  size_t checked(int32_t index) const;

  std::vector<Text> elements_;
};

inline int32_t element_count(const TextArray& a) { return a.count(); }

}  // namespace text
