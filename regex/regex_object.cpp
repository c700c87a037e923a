#include "regex/regex_object.h"

#include <algorithm>
#include <utility>

#include "text/code_page.h"
#include "text/gbk_table.h"
#include "text/text_primitives.h"

namespace regex {

using text::decode_gbk_by_table_marked;
using text::decode_to_utf16;
using text::encode_from_utf16;
using text::find_in_text;
using text::gbk_from_utf8;
using text::gbk_tables_usable;
using text::kAnsiCodePage;
using text::MarkedGbkUnits;
using text::replace_in_text;
using text::Text;

namespace {

constexpr size_t kBytesKeptFrom = 1 << 20;
constexpr size_t kMatchesReadAhead = 4;
constexpr int32_t kCacheLine = 64;
constexpr int32_t kMostBytesFetched = 1024;

Text text_of(std::u16string_view units) { return encode_from_utf16(units, kAnsiCodePage); }

std::u16string units_of(const Text& text) { return decode_to_utf16(text, kAnsiCodePage); }

}  // namespace

RegexObject::RegexObject(RegexComponentFactory make_component)
    : make_component_(std::move(make_component)) {}

RegexObject::~RegexObject() = default;

// Every field is either a shared handle (component, matches, their pieces, a large searched text
// that nothing changes) or a value (a small searched text's units), so the member-wise copy is
// the copy promised.
RegexObject RegexObject::copy() const { return *this; }

void RegexObject::swap(RegexObject& other) noexcept {
  make_component_.swap(other.make_component_);
  component_.swap(other.component_);
  matches_.swap(other.matches_);
  searched_text_.swap(other.searched_text_);
  byte_pieces_.swap(other.byte_pieces_);
  searched_units_.swap(other.searched_units_);
  searched_text_as_gbk_.swap(other.searched_text_as_gbk_);
}

bool RegexObject::find_matches(const Text& pattern, const Text& text,
                               std::optional<int32_t> case_sensitive,
                               std::optional<bool> multi_line, std::optional<bool> find_all,
                               int32_t quote_escape) {
  std::shared_ptr<const Text> kept;
  if (text.size() >= kBytesKeptFrom) kept = std::make_shared<const Text>(text);
  return search(pattern, text, std::move(kept), case_sensitive, multi_line, find_all, quote_escape);
}

bool RegexObject::find_matches(const Text& pattern, std::shared_ptr<const Text> text,
                               std::optional<int32_t> case_sensitive,
                               std::optional<bool> multi_line, std::optional<bool> find_all,
                               int32_t quote_escape) {
  static const Text kNoText;
  // text keeps what searched refers to alive until the search has ended.
  const Text& searched = text ? *text : kNoText;
  return search(pattern, searched, searched.size() >= kBytesKeptFrom ? text : nullptr,
                case_sensitive, multi_line, find_all, quote_escape);
}

bool RegexObject::search(const Text& pattern, const Text& text, std::shared_ptr<const Text> kept,
                         std::optional<int32_t> case_sensitive, std::optional<bool> multi_line,
                         std::optional<bool> find_all, int32_t quote_escape) {
  static const Text kQuoteMarker = gbk_from_utf8("#引号");
  const bool ignore_case = !case_sensitive || (*case_sensitive & 1) == 0;

  component_.reset();
  matches_.reset();
  byte_pieces_.reset();
  searched_text_as_gbk_.reset();
  // A page of ordinary size is kept as the engine saw it, in the storage of the last one:
  // finding the bytes of every piece would take longer than the search, to save little room.
  // A large page is kept as given, shared with the caller that keeps it too. The decoding
  // tables say which units took two bytes, which places every piece in the bytes.
  const bool keeps_bytes = kept != nullptr && gbk_tables_usable();
  MarkedGbkUnits marked;
  if (keeps_bytes) {
    std::u16string().swap(searched_units_);
    searched_text_ = std::move(kept);
    marked = decode_gbk_by_table_marked(text);
  } else {
    searched_text_.reset();
    decode_to_utf16(text, kAnsiCodePage, searched_units_);
  }
  component_ = make_component_ ? make_component_() : nullptr;
  if (!component_) {
    if (keeps_bytes) searched_units_ = marked.units();
    return false;
  }

  // "." keeps stopping at a line feed: there is no option for it, the engine decides.
  component_->set_options({.ignore_case = ignore_case,
                           .multiline = multi_line.value_or(true),
                           .global = find_all.value_or(true)});
  component_->set_pattern(
      units_of(quote_escape != 0 ? replace_in_text(pattern, kQuoteMarker, "\"") : pattern));
  if (!keeps_bytes) {
    matches_ = component_->execute(searched_units_, SearchedText::kDecodedGbk);
    return matches_ != nullptr && matches_->complete;
  }
  // Each match's bytes are found as the search goes, from the marks of the two-byte units. A
  // U+FFFD encodes as "?", not as the bytes it was decoded from: such a page keeps its units
  // instead.
  GbkPieceFinder finder(marked.two_byte_units);
  matches_ = component_->execute(marked.units(), SearchedText::kDecodedGbk,
                                 [&finder](const RegexMatch& match) { finder.add(match); });
  if (matches_ && !marked.has_replacements) {
    byte_pieces_ = std::make_shared<const std::vector<BytePiece>>(std::move(finder).pieces());
  } else {
    searched_units_ = marked.units();
  }
  return matches_ != nullptr && matches_->complete;
}

Text RegexObject::current_pattern() const {
  return component_ ? text_of(component_->pattern()) : Text();
}

Text RegexObject::replace_matches(const Text& replacement) {
  if (!component_) return {};
  return text_of(component_->replace(searched_units(), units_of(replacement)).value_or(u""));
}

int32_t RegexObject::match_count() const {
  return matches_ ? static_cast<int32_t>(matches_->matches.size()) : 0;
}

Text RegexObject::match_text(int32_t match, int32_t* position) const {
  const RegexMatch* found = match_at(match);
  Text value = found ? text_of_piece(match - 1, 0, {found->first_index, found->length}) : Text();
  if (position) *position = position_in_searched_text(value, found);
  return value;
}

Text RegexObject::submatch_text(int32_t match, int32_t group, int32_t* position) const {
  const RegexMatch* found = match_at(match);
  Text value;
  if (found && group >= 1 && static_cast<size_t>(group) <= found->sub_matches.size()) {
    value = text_of_piece(match - 1, group, found->sub_matches[group - 1]);
  }
  if (position) *position = position_in_searched_text(value, found);
  return value;
}

int32_t RegexObject::submatch_count() const {
  const RegexMatch* first = match_at(1);
  return first ? static_cast<int32_t>(first->sub_matches.size()) : 0;
}

std::u16string RegexObject::searched_units() const {
  return byte_pieces_ ? units_of(*searched_text_) : searched_units_;
}

Text RegexObject::text_of_piece(size_t match, size_t piece, const TextPiece& units) const {
  if (byte_pieces_) {
    const size_t per_match = 1 + matches_->matches.front().sub_matches.size();
    const BytePiece& bytes = (*byte_pieces_)[match * per_match + piece];
    prefetch_bytes((match + kMatchesReadAhead) * per_match + piece);
    return searched_text_->substr(static_cast<size_t>(bytes.first_byte),
                                  static_cast<size_t>(bytes.length));
  }
  return text_of(
      std::u16string_view(searched_units_)
          .substr(static_cast<size_t>(units.first_index), static_cast<size_t>(units.length)));
}

// Callers read the matches in order, and the bytes of a large page have long left the cache
// once the search is done: the bytes of the same piece a few matches on are fetched while this
// one is copied.
void RegexObject::prefetch_bytes(size_t piece) const {
  if (piece >= byte_pieces_->size()) return;
  const BytePiece& bytes = (*byte_pieces_)[piece];
  const char* first = searched_text_->data() + bytes.first_byte;
  for (int32_t line = 0; line < std::min(bytes.length, kMostBytesFetched); line += kCacheLine) {
    __builtin_prefetch(first + line);
  }
}

const RegexMatch* RegexObject::match_at(int32_t match) const {
  if (!matches_ || match < 1 || static_cast<size_t>(match) > matches_->matches.size()) {
    return nullptr;
  }
  return &matches_->matches[match - 1];
}

// The offset is found by looking for the text itself from the match's first index taken as a
// 1-based byte position. First indexes count UTF-16 units and every unit takes at least one
// byte, so the look starts at or before the match; the same text between that start and the
// match, possible after double-byte characters, is found in its place. The look ignores case
// exactly when the engine does not, which is harmless: the text is a verbatim piece.
int32_t RegexObject::position_in_searched_text(const Text& found, const RegexMatch* match) const {
  const bool ignore_case = component_ && !component_->options().ignore_case;
  const int32_t start = match ? match->first_index : 0;
  if (!searched_text_as_gbk_) searched_text_as_gbk_ = text_of(searched_units());
  return find_in_text(*searched_text_as_gbk_, found, start, ignore_case) - 1;
}

}  // namespace regex
