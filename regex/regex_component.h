#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace regex {

// A piece of the searched text: its 0-based offset there and its length, in UTF-16 code units.
struct TextPiece {
  int32_t first_index = 0;
  int32_t length = 0;

  bool operator==(const TextPiece&) const = default;
};

// One match of a search. Texts are UTF-16; offsets count UTF-16 code units. The match and its
// groups are the pieces of the searched text they cover: on a large page the matches cover
// most of it, and a copy of each would double the memory a search writes.
struct RegexMatch {
  int32_t first_index = 0;  // 0-based offset of the match in the searched text
  int32_t length = 0;
  // One piece per capturing group of the pattern, group 1 first; a group that took no part in
  // the match is empty.
  std::vector<TextPiece> sub_matches;

  bool operator==(const RegexMatch&) const = default;
};

// The matches of one search, in order of position. A search that runs past the engine's time or
// memory bounds ends there: it is not complete, and holds the matches found before the bound.
struct RegexMatchCollection {
  std::vector<RegexMatch> matches;
  bool complete = true;

  bool operator==(const RegexMatchCollection&) const = default;
};

// What the caller knows of a text it searches. A search over a text that is not valid UTF-16
// fails, so a text is checked first; a text that decode_to_utf16 made from GBK bytes is valid by
// construction (GBK has no character beyond the Basic Multilingual Plane, and an invalid byte
// becomes U+FFFD), and the check of a page of several megabytes is then left out. Such a text
// also lacks the two characters that fold to ASCII letters, so a pattern that folds case in
// ASCII only may search it code unit by code unit.
enum class SearchedText { kAnyUtf16, kDecodedGbk };

// How a pattern searches; every option is off until set.
struct RegexOptions {
  bool ignore_case = false;
  // "^" and "$" match at line breaks too.
  bool multiline = false;
  // Every match, else the first only.
  bool global = false;

  bool operator==(const RegexOptions&) const = default;
};

// A regular-expression engine that behaves as the scripting engine the forum's patterns were
// written for: JavaScript-style patterns, "." matching every character but a line feed whatever
// the options (that engine has no option for it; a CR is an ordinary character to it), options
// set before a search. Every failure is quiet.
class RegexComponent {
 public:
  virtual ~RegexComponent() = default;

  virtual void set_options(const RegexOptions& options) = 0;
  virtual const RegexOptions& options() const = 0;

  virtual void set_pattern(std::u16string pattern) = 0;
  virtual const std::u16string& pattern() const = 0;

  // Called with each match in order while the search runs, before execute returns them all.
  using MatchSeen = std::function<void(const RegexMatch&)>;

  // The matches of the pattern in text: all of them when global, else the first only, each
  // also handed to seen (when given) as the search goes. Null when the pattern is rejected or the
  // text is not valid UTF-16; not complete when the search ran past the engine's bounds.
  [[nodiscard]] virtual std::shared_ptr<const RegexMatchCollection> execute(
      std::u16string_view text, SearchedText kind, const MatchSeen& seen) = 0;
  [[nodiscard]] std::shared_ptr<const RegexMatchCollection> execute(std::u16string_view text,
                                                                    SearchedText kind) {
    return execute(text, kind, {});
  }
  [[nodiscard]] std::shared_ptr<const RegexMatchCollection> execute(std::u16string_view text) {
    return execute(text, SearchedText::kAnyUtf16, {});
  }

  // text with the matches that execute would find replaced by replacement, in which $1..$99,
  // $&, $`, $' and $$ stand for a group, the match, the text before it, the text after it and
  // "$"; a "$" that starts none of these stays as it is. Nothing when execute would fail.
  // Kept for the general interface; the program does not call it.
  [[nodiscard]] virtual std::optional<std::u16string> replace(std::u16string_view text,
                                                              std::u16string_view replacement) = 0;
};

// Makes a fresh engine; a null result makes every search fail quietly.
using RegexComponentFactory = std::function<std::shared_ptr<RegexComponent>()>;

// An engine over PCRE2's 16-bit library, with bounds on the time and memory a search may take.
std::shared_ptr<RegexComponent> make_pcre2_regex_component();

}  // namespace regex
