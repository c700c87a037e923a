#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "regex/regex_component.h"

namespace regex {

// A piece of a GBK text: its 0-based byte offset and its length in bytes.
struct BytePiece {
  int32_t first_byte = 0;
  int32_t length = 0;

  bool operator==(const BytePiece&) const = default;
};

// Where the matches of a search over units, the UTF-16 form of a GBK text, lie in that text:
// for each match, the match and then each of its groups as bytes (a group that took no part is
// empty). Every GBK character decodes to one unit and encodes back to its own bytes, so each
// piece's bytes are its text. Nothing when a unit before a piece's end is U+FFFD, a sequence that
// decodes to no character and encodes as "?": the bytes there are not the text.
std::optional<std::vector<BytePiece>> verbatim_byte_pieces(std::u16string_view units,
                                                           const RegexMatchCollection& matches);

}  // namespace regex
