#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "regex/any_character.h"
#include "regex/case_folding_scope.h"
#include "regex/regex_component.h"
#include "regex/replacement_expansion.h"

namespace regex {

namespace {

// Real pages of several megabytes with thousands of rows stay far below these bounds; a
// pattern that backtracks without end over a hostile page reaches them in well under a second
// instead of freezing the window. Depth and heap bound the interpreter, the stack bounds JIT code.
constexpr uint32_t kMatchLimit = 20'000'000;
constexpr uint32_t kDepthLimit = 1'000'000;
constexpr uint32_t kHeapLimitKib = 256 * 1024;
constexpr size_t kJitStackStartBytes = 32 * 1024;
constexpr size_t kJitStackMaxBytes = 64 * 1024 * 1024;
// The match limit bounds one match, not a whole search: a page can make every row cost nearly
// the limit (a line of thousands of "#" behind each row once cost the listing pattern 0.2 s),
// and a thousand such rows would freeze the window for minutes. A search also ends after this
// long, checked between matches.
constexpr std::chrono::milliseconds kSearchTimeBudget{2000};

struct Pcre2Free {
  void operator()(pcre2_code* p) const { pcre2_code_free(p); }
  void operator()(pcre2_compile_context* p) const { pcre2_compile_context_free(p); }
  void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
  void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
  void operator()(pcre2_jit_stack* p) const { pcre2_jit_stack_free(p); }
};

// Owns one PCRE2 object; moves, never copies.
template <typename T>
using Pcre2Holder = std::unique_ptr<T, Pcre2Free>;

// A compiled pattern with everything one search over it needs.
struct CompiledPattern {
  Pcre2Holder<pcre2_code> code;
  Pcre2Holder<pcre2_match_data> match_data;
  Pcre2Holder<pcre2_jit_stack> jit_stack;
  Pcre2Holder<pcre2_match_context> match_context;
};

PCRE2_SPTR code_units(std::u16string_view s) { return reinterpret_cast<PCRE2_SPTR>(s.data()); }

// Options that make PCRE2 read patterns as JavaScript-style engines do: \uXXXX escapes, a
// back reference to an unset group matching empty, "[]" as a class that matches nothing, and
// "$" at the very end only unless multi-line. CR, LF and CR LF are line breaks to "^" and "$";
// "." is written as "[^\n]", which passes a CR. No UCP, so \d, \w and \s stay ASCII. Without
// by_character, PCRE2 reads pattern and text as code units.
std::optional<CompiledPattern> compile(std::u16string_view pattern, bool ignore_case,
                                       bool multiline, bool by_character) {
  uint32_t options =
      PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_DOLLAR_ENDONLY;
  if (by_character) options |= PCRE2_UTF;
  if (ignore_case) options |= PCRE2_CASELESS;
  if (multiline) options |= PCRE2_MULTILINE;

  const Pcre2Holder<pcre2_compile_context> compile_context(pcre2_compile_context_create(nullptr));
  if (!compile_context) return std::nullopt;
  pcre2_set_newline(compile_context.get(), PCRE2_NEWLINE_ANYCRLF);

  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  CompiledPattern compiled;
  const std::u16string written = with_dot_as_any_but_line_feed(pattern);
  compiled.code.reset(pcre2_compile(code_units(written), written.size(), options, &error_code,
                                    &error_offset, compile_context.get()));
  if (!compiled.code) return std::nullopt;
  compiled.match_data.reset(pcre2_match_data_create_from_pattern(compiled.code.get(), nullptr));
  compiled.match_context.reset(pcre2_match_context_create(nullptr));
  if (!compiled.match_data || !compiled.match_context) return std::nullopt;
  pcre2_set_match_limit(compiled.match_context.get(), kMatchLimit);
  pcre2_set_depth_limit(compiled.match_context.get(), kDepthLimit);
  pcre2_set_heap_limit(compiled.match_context.get(), kHeapLimitKib);

  // Without JIT support, or for a pattern JIT cannot take, the interpreter matches instead.
  if (pcre2_jit_compile(compiled.code.get(), PCRE2_JIT_COMPLETE) == 0) {
    compiled.jit_stack.reset(
        pcre2_jit_stack_create(kJitStackStartBytes, kJitStackMaxBytes, nullptr));
    if (compiled.jit_stack) {
      pcre2_jit_stack_assign(compiled.match_context.get(), nullptr, compiled.jit_stack.get());
    }
  }
  return compiled;
}

// Compiling a pattern and its JIT code takes longer than matching it over a listing page of 20
// rows, and the handlers run the same few patterns again and again, so each thread keeps the
// last few it compiled. Null when the pattern is rejected.
const CompiledPattern* compiled_pattern(const std::u16string& pattern, bool ignore_case,
                                        bool multiline, bool by_character) {
  constexpr size_t kKeptPatterns = 8;
  struct Entry {
    std::u16string pattern;
    bool ignore_case;
    bool multiline;
    bool by_character;
    std::optional<CompiledPattern> compiled;
  };
  thread_local std::vector<std::unique_ptr<Entry>> recent;  // the latest used first
  const auto found = std::find_if(recent.begin(), recent.end(), [&](const auto& entry) {
    return entry->pattern == pattern && entry->ignore_case == ignore_case &&
           entry->multiline == multiline && entry->by_character == by_character;
  });
  if (found != recent.end()) {
    std::rotate(recent.begin(), found, found + 1);
  } else {
    if (recent.size() == kKeptPatterns) recent.pop_back();
    recent.insert(recent.begin(), std::make_unique<Entry>(Entry{
                                      pattern, ignore_case, multiline, by_character,
                                      compile(pattern, ignore_case, multiline, by_character)}));
  }
  return recent.front()->compiled ? &*recent.front()->compiled : nullptr;
}

// PCRE2 checks that a subject is valid UTF-16 before it matches. Text without any surrogate
// unit is valid, and seeing that is several times faster than PCRE2's own check, which is then
// left for text that has surrogates.
bool has_surrogates(std::u16string_view text) {
  size_t i = 0;
#ifdef __SSE2__
  // Eight units at a time: a unit is a surrogate when its top five bits are 11011.
  const __m128i top_five = _mm_set1_epi16(static_cast<int16_t>(0xF800));
  const __m128i surrogate = _mm_set1_epi16(static_cast<int16_t>(0xD800));
  for (; i + 8 <= text.size(); i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i found = _mm_cmpeq_epi16(_mm_and_si128(units, top_five), surrogate);
    if (_mm_movemask_epi8(found) != 0) return true;
  }
#endif
  for (; i < text.size(); ++i) {
    if ((text[i] & 0xF800) == 0xD800) return true;
  }
  return false;
}

bool starts_surrogate_pair(std::u16string_view text, size_t i) {
  return i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 &&
         text[i + 1] <= 0xDFFF;
}

// How a search over a text ended.
enum class SearchEnd {
  kComplete,
  kBound,        // on an engine bound or out of time, after the matches seen so far
  kInvalidText,  // the text is not valid UTF-16, so nothing was searched
};

bool is_invalid_utf16(int result) {
  return result == PCRE2_ERROR_UTF16_ERR1 || result == PCRE2_ERROR_UTF16_ERR2 ||
         result == PCRE2_ERROR_UTF16_ERR3;
}

// Calls on_match with the offsets of each match in order of position (only the first unless
// global): start and end of the match, then of each group, and says how the search ended.
template <typename OnMatch>
SearchEnd for_each_match(const CompiledPattern& compiled, std::u16string_view text,
                         SearchedText kind, bool global, OnMatch on_match) {
  const std::span<const size_t> offsets(pcre2_get_ovector_pointer(compiled.match_data.get()),
                                        2 * pcre2_get_ovector_count(compiled.match_data.get()));
  uint32_t options =
      kind == SearchedText::kDecodedGbk || !has_surrogates(text) ? PCRE2_NO_UTF_CHECK : 0;
  size_t start = 0;
  const auto deadline = std::chrono::steady_clock::now() + kSearchTimeBudget;
  while (start <= text.size()) {
    if (std::chrono::steady_clock::now() > deadline) return SearchEnd::kBound;
    const int result =
        pcre2_match(compiled.code.get(), code_units(text), text.size(), start, options,
                    compiled.match_data.get(), compiled.match_context.get());
    if (result == PCRE2_ERROR_NOMATCH) return SearchEnd::kComplete;
    if (is_invalid_utf16(result)) return SearchEnd::kInvalidText;
    if (result < 0) return SearchEnd::kBound;
    // The first call checked the whole text as UTF-16; checking it again for every match of a
    // large page would cost time in proportion to the page each time.
    options |= PCRE2_NO_UTF_CHECK;
    on_match(offsets);
    if (!global) return SearchEnd::kComplete;
    start = offsets[1];
    // After an empty match the next search starts one character on, as in scripting engines,
    // so it cannot find the same empty match again. A surrogate pair is one character here.
    if (offsets[0] == offsets[1]) start += starts_surrogate_pair(text, start) ? 2 : 1;
  }
  return SearchEnd::kComplete;
}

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
    const CompiledPattern* compiled =
        compiled_pattern(pattern_, options_.ignore_case, options_.multiline, by_character);
    if (!compiled) return nullptr;
    auto matches = std::make_shared<RegexMatchCollection>();
    const SearchEnd end = for_each_match(
        *compiled, text, kind, options_.global, [&](std::span<const size_t> offsets) {
          RegexMatch match;
          match.first_index = static_cast<int32_t>(offsets[0]);
          match.length = static_cast<int32_t>(offsets[1] - offsets[0]);
          match.sub_matches.reserve(offsets.size() / 2 - 1);
          for (size_t group = 1; group < offsets.size() / 2; ++group) {
            match.sub_matches.push_back(group_piece(offsets, group));
          }
          if (seen) seen(match);
          matches->matches.push_back(std::move(match));
        });
    if (end == SearchEnd::kInvalidText) return nullptr;
    matches->complete = end == SearchEnd::kComplete;
    return matches;
  }

  std::optional<std::u16string> replace(std::u16string_view text,
                                        std::u16string_view replacement) override {
    const CompiledPattern* compiled =
        compiled_pattern(pattern_, options_.ignore_case, options_.multiline, true);
    if (!compiled) return std::nullopt;
    std::u16string replaced;
    size_t copied_up_to = 0;
    const SearchEnd end =
        for_each_match(*compiled, text, SearchedText::kAnyUtf16, options_.global,
                       [&](std::span<const size_t> offsets) {
                         replaced.append(text.substr(copied_up_to, offsets[0] - copied_up_to));
                         append_expanded_replacement(replacement, text, offsets, replaced);
                         copied_up_to = offsets[1];
                       });
    if (end != SearchEnd::kComplete) return std::nullopt;
    replaced.append(text.substr(copied_up_to));
    return replaced;
  }

 private:
  RegexOptions options_;
  std::u16string pattern_;
};

}  // namespace

std::shared_ptr<RegexComponent> make_pcre2_regex_component() {
  return std::make_shared<Pcre2RegexComponent>();
}

}  // namespace regex
