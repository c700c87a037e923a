#include "regex/regex_object.h"

#include <utility>

#include "text/code_page.h"
#include "text/text_primitives.h"

namespace regex {

using text::decode_to_utf16;
using text::encode_from_utf16;
using text::find_in_text;
using text::gbk_from_utf8;
using text::kAnsiCodePage;
using text::replace_in_text;
using text::Text;

namespace {

constexpr size_t kKeptSlackBytes = 4096;

Text text_of(std::u16string_view units) { return encode_from_utf16(units, kAnsiCodePage); }

std::u16string units_of(const Text& text) { return decode_to_utf16(text, kAnsiCodePage); }

}  // namespace

RegexObject::RegexObject(RegexComponentFactory make_component)
    : make_component_(std::move(make_component)) {}

RegexObject::~RegexObject() = default;

// Every field is either a shared handle (component, matches, their pieces) or a value (searched
// text), so the member-wise copy is the copy promised: shared engine and matches, own searched
// text.
RegexObject RegexObject::copy() const { return *this; }

bool RegexObject::find_matches(const Text& pattern, const Text& text,
                               std::optional<int32_t> case_sensitive,
                               std::optional<bool> multi_line, std::optional<bool> find_all,
                               int32_t quote_escape) {
  static const Text kQuoteMarker = gbk_from_utf8("#引号");
  const bool ignore_case = !case_sensitive || (*case_sensitive & 1) == 0;

  component_.reset();
  matches_.reset();
  byte_pieces_.reset();
  searched_units_ = std::u16string();
  // The storage of the last text is reused unless far larger: a page of several megabytes is
  // not held through the small pages after it.
  if (searched_text_.capacity() > 2 * text.size() + kKeptSlackBytes) Text().swap(searched_text_);
  searched_text_.assign(text);
  searched_text_as_gbk_.reset();
  component_ = make_component_ ? make_component_() : nullptr;
  if (!component_) return false;

  // "." keeps stopping at a line feed: there is no option for it, the engine decides.
  component_->set_options({.ignore_case = ignore_case,
                           .multiline = multi_line.value_or(true),
                           .global = find_all.value_or(true)});
  component_->set_pattern(
      units_of(quote_escape != 0 ? replace_in_text(pattern, kQuoteMarker, "\"") : pattern));
  std::u16string units = units_of(text);
  // Each match's bytes are found while the engine has just read its units.
  GbkPieceFinder finder(units);
  matches_ = component_->execute(units, SearchedText::kDecodedGbk,
                                 [&finder](const RegexMatch& match) { finder.add(match); });
  if (!matches_) return false;
  if (auto pieces = std::move(finder).pieces()) {
    byte_pieces_ = std::make_shared<const std::vector<BytePiece>>(std::move(*pieces));
  } else {
    searched_units_ = std::move(units);
  }
  return matches_->complete;
}

Text RegexObject::current_pattern() const {
  return component_ ? text_of(component_->pattern()) : Text();
}

Text RegexObject::replace_matches(const Text& replacement) {
  if (!component_) return {};
  return text_of(
      component_->replace(units_of(searched_text_), units_of(replacement)).value_or(u""));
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

Text RegexObject::text_of_piece(size_t match, size_t piece, const TextPiece& units) const {
  if (byte_pieces_) {
    const size_t per_match = 1 + matches_->matches.front().sub_matches.size();
    const BytePiece& bytes = (*byte_pieces_)[match * per_match + piece];
    return searched_text_.substr(static_cast<size_t>(bytes.first_byte),
                                 static_cast<size_t>(bytes.length));
  }
  return text_of(
      std::u16string_view(searched_units_)
          .substr(static_cast<size_t>(units.first_index), static_cast<size_t>(units.length)));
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
  if (!searched_text_as_gbk_) searched_text_as_gbk_ = text_of(units_of(searched_text_));
  return find_in_text(*searched_text_as_gbk_, found, start, ignore_case) - 1;
}

}  // namespace regex
