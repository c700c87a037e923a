#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "regex/gbk_pieces.h"
#include "regex/regex_component.h"
#include "text/text.h"

namespace regex {

// The program's tool for pulling data out of pages: one search at a time over a GBK text, whose
// matches and captured groups can then be read. Match and group numbers count from 1. No
// operation fails loudly: a bad pattern, a missing match or group reads as empty text or 0.
class RegexObject {
 public:
  // Searches are run by components that `make_component` creates, one per search.
  explicit RegexObject(RegexComponentFactory make_component = make_pcre2_regex_component);
  ~RegexObject();

  // A copy shares the source's component, matches and searched text.
  // Kept for the general interface; the program does not call it.
  RegexObject copy() const;
  // Trades everything with other, storage included: swapping with a fresh object is how a
  // holder frees the last search's text and matches at a moment of its choosing.
  void swap(RegexObject& other) noexcept;

  // Runs pattern over text and keeps the matches. Case-insensitive unless bit 0 of
  // case_sensitive is set; multi-line and all matches unless told otherwise. With quote_escape
  // set, each "#引号" in the pattern stands for a double quote. False when the search failed:
  // the pattern was rejected (no matches), or the search ran past the engine's bounds and ended
  // there (the matches found before the bound can be read).
  [[nodiscard]] bool find_matches(const text::Text& pattern, const text::Text& text,
                                  std::optional<int32_t> case_sensitive = {},
                                  std::optional<bool> multi_line = {},
                                  std::optional<bool> find_all = {}, int32_t quote_escape = 0);
  // The same over a text the caller holds too (null reads as empty): a large one is then
  // shared, where the overload above copies it.
  [[nodiscard]] bool find_matches(const text::Text& pattern, std::shared_ptr<const text::Text> text,
                                  std::optional<int32_t> case_sensitive = {},
                                  std::optional<bool> multi_line = {},
                                  std::optional<bool> find_all = {}, int32_t quote_escape = 0);
  // The pattern of the last search; empty before any.
  // Kept for the general interface; the program does not call it.
  text::Text current_pattern() const;
  // The last searched text with the last search's matches replaced ($1, $&, ... allowed).
  // Kept for the general interface; the program does not call it.
  text::Text replace_matches(const text::Text& replacement = {});
  int32_t match_count() const;
  // The text of a match; with position, also its 0-based byte offset in the searched text
  // (-2 when it cannot be found there).
  // Kept for the general interface; the program does not call it.
  text::Text match_text(int32_t match, int32_t* position = nullptr) const;
  // The text of a captured group of a match, and optionally its byte offset.
  text::Text submatch_text(int32_t match, int32_t group, int32_t* position = nullptr) const;
  // The number of captured groups of the first match; 0 without matches.
  // Kept for the general interface; the program does not call it.
  int32_t submatch_count() const;

 private:
  // Searches text; kept, when not null, is text itself, kept as the searched text.
  bool search(const text::Text& pattern, const text::Text& text,
              std::shared_ptr<const text::Text> kept, std::optional<int32_t> case_sensitive,
              std::optional<bool> multi_line, std::optional<bool> find_all, int32_t quote_escape);
  const RegexMatch* match_at(int32_t match) const;
  // The byte offset of found in the searched text, looked for from the match's first index.
  int32_t position_in_searched_text(const text::Text& found, const RegexMatch* match) const;

  // The last searched text as the engine saw it.
  std::u16string searched_units() const;
  // The text of a piece of the last search: its bytes in the searched text where they are its
  // text, else its units encoded again.
  text::Text text_of_piece(size_t match, size_t piece, const TextPiece& units) const;
  // Asks the processor for the bytes of one of byte_pieces_, if there is such a piece.
  void prefetch_bytes(size_t piece) const;

  RegexComponentFactory make_component_;
  // The engine and the matches of the last search, shared with copies; the matches are null
  // before any search and after a failed one.
  std::shared_ptr<RegexComponent> component_;
  std::shared_ptr<const RegexMatchCollection> matches_;
  // The text of the last search as the engine saw it, in UTF-16, which takes twice the room of
  // its GBK bytes. A large text is kept as given instead once the matches are found, each match
  // and group as the bytes it covers there (one piece for each match, then each group), shared
  // with copies, unless the text holds a sequence that decodes to no character, which reads as
  // "?": such a text keeps its UTF-16 form too.
  std::shared_ptr<const text::Text> searched_text_;
  std::shared_ptr<const std::vector<BytePiece>> byte_pieces_;
  std::u16string searched_units_;
  // The searched text as GBK again for position look-ups: itself with its invalid sequences
  // replaced by "?". It is made on the first look-up: most searches never ask for a position.
  mutable std::optional<text::Text> searched_text_as_gbk_;
};

}  // namespace regex
