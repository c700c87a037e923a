/*
 * Carries out RegexComponent searches and replacements with PCRE2, using whatever options and
 * pattern were last set. Each execute or replace takes a compiled pattern from a small per-thread
 * cache, keyed by pattern, case, multi-line and whether it reads by character. It then walks the
 * matches with for_each_match, turning each match's offset pairs into a RegexMatch or into
 * replaced text. A search over decoded GBK text reads by code unit when folds_case_in_ascii_only
 * allows it, while replace always reads by character. A rejected pattern or invalid text gives
 * null, and replace also gives nullopt for a search that is not complete.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "regex/case_folding_scope.h"
#include "regex/pcre2_search.h"
#include "regex/regex_component.h"
#include "regex/replacement_expansion.h"

namespace regex {

namespace {

// Compiling a pattern and its JIT code takes longer than matching it over a listing page of 20
// rows, and the handlers run the same few patterns again and again, so each thread keeps the
// last few it compiled. Null when the pattern is rejected.
CompiledPattern* compiled_pattern(const std::u16string& pattern, bool ignore_case, bool multiline,
                                  bool by_character) {
  // With eight entries kept, compiling a ninth distinct key drops the one used least recently.
  constexpr size_t kKeptPatterns = 8;
  struct Entry {
    std::u16string pattern;
    bool ignore_case;
    bool multiline;
    bool by_character;
    std::optional<CompiledPattern> compiled;
  };
  // Each Entry lives on the heap, so the returned pointer survives rotation and insertion; it
  // lasts only until eight other keys have been compiled on this thread.
  thread_local std::vector<std::unique_ptr<Entry>> recent;  // the latest used first
  const auto found = std::find_if(recent.begin(), recent.end(), [&](const auto& entry) {
    return entry->pattern == pattern && entry->ignore_case == ignore_case &&
           entry->multiline == multiline && entry->by_character == by_character;
  });
  if (found != recent.end()) {
    // Moves the found entry to the front and keeps the others in order: [A,B,C] with C found
    // becomes [C,A,B].
    std::rotate(recent.begin(), found, found + 1);
  } else {
    if (recent.size() == kKeptPatterns) recent.pop_back();
    // A rejected pattern is kept too, as an empty optional, so it is not compiled again on each
    // call.
    recent.insert(recent.begin(), std::make_unique<Entry>(Entry{
                                      pattern, ignore_case, multiline, by_character,
                                      compile(pattern, ignore_case, multiline, by_character)}));
  }
  return recent.front()->compiled ? &*recent.front()->compiled : nullptr;
}

// offsets holds a start and an end per group, with group 0 the whole match. For example, offsets
// {3,5,3,4} give {3,1} for group 1, and an unset start gives the empty piece.
TextPiece group_piece(std::span<const size_t> offsets, size_t group) {
  const size_t start = offsets[2 * group];
  if (start == kUnsetOffset) return {};
  return {static_cast<int32_t>(start), static_cast<int32_t>(offsets[2 * group + 1] - start)};
}

class Pcre2RegexComponent : public RegexComponent {
 public:
  void set_options(const RegexOptions& options) override { options_ = options; }
  const RegexOptions& options() const override { return options_; }

  void set_pattern(std::u16string pattern) override { pattern_ = std::move(pattern); }
  const std::u16string& pattern() const override { return pattern_; }

  std::shared_ptr<const RegexMatchCollection> execute(std::u16string_view text, SearchedText kind,
                                                      const MatchSeen& seen) override {
    // A decoded page holds no surrogate and no character that folds to an ASCII letter, so
    // where the pattern folds case in ASCII only, code units are characters.
    const bool by_character =
        kind != SearchedText::kDecodedGbk || !folds_case_in_ascii_only(pattern_);
    CompiledPattern* compiled =
        compiled_pattern(pattern_, options_.ignore_case, options_.multiline, by_character);
    // A pattern PCRE2 rejects makes execute fail rather than return no matches.
    if (!compiled) return nullptr;
    auto matches = std::make_shared<RegexMatchCollection>();
    const SearchEnd end = for_each_match(
        *compiled, text, kind, options_.global, [&](std::span<const size_t> offsets) {
          RegexMatch match;
          match.first_index = static_cast<int32_t>(offsets[0]);
          match.length = static_cast<int32_t>(offsets[1] - offsets[0]);
          // The offset pairs include group 0, so 8 offsets give 3 groups.
          match.sub_matches.reserve(offsets.size() / 2 - 1);
          for (size_t group = 1; group < offsets.size() / 2; ++group) {
            match.sub_matches.push_back(group_piece(offsets, group));
          }
          // seen gets each match in order before it is moved into the collection.
          if (seen) seen(match);
          matches->matches.push_back(std::move(match));
        });
    // Invalid text drops the matches found so far; any other early end keeps them, with complete
    // left false.
    if (end == SearchEnd::kInvalidText) return nullptr;
    matches->complete = end == SearchEnd::kComplete;
    return matches;
  }

  std::optional<std::u16string> replace(std::u16string_view text,
                                        std::u16string_view replacement) override {
    CompiledPattern* compiled =
        compiled_pattern(pattern_, options_.ignore_case, options_.multiline, true);
    if (!compiled) return std::nullopt;
    std::u16string replaced;
    size_t copied_up_to = 0;
    const SearchEnd end =
        for_each_match(*compiled, text, SearchedText::kAnyUtf16, options_.global,
                       [&](std::span<const size_t> offsets) {
                         // This copies the text between the previous match and this one, then the
                         // expanded replacement. For "axb" with a match at [1,2) and replacement
                         // "-", it appends "a" and then "-"; the tail "b" follows after the loop.
                         replaced.append(text.substr(copied_up_to, offsets[0] - copied_up_to));
                         append_expanded_replacement(replacement, text, offsets, replaced);
                         copied_up_to = offsets[1];
                       });
    // A search that stops early gives no partial result.
    if (end != SearchEnd::kComplete) return std::nullopt;
    replaced.append(text.substr(copied_up_to));
    return replaced;
  }

 private:
  RegexOptions options_;
  std::u16string pattern_;
};

}  // namespace

// Each call gives a component with default options and an empty pattern; the compiled-pattern
// cache is per thread and shared by all components.
std::shared_ptr<RegexComponent> make_pcre2_regex_component() {
  return std::make_shared<Pcre2RegexComponent>();
}

}  // namespace regex
