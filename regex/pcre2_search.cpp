#include "regex/pcre2_search.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <chrono>
#include <new>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "regex/any_character.h"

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
// Searching a million units takes most of a millisecond, starting a thread some tens of
// microseconds: from here on the second half of a text is searched on a thread of its own.
constexpr size_t kSplitFromUnits = size_t{1} << 20;

using Deadline = std::chrono::steady_clock::time_point;

PCRE2_SPTR code_units(std::u16string_view s) { return reinterpret_cast<PCRE2_SPTR>(s.data()); }

std::optional<MatchScratch> make_match_scratch(const pcre2_code* code) {
  MatchScratch scratch;
  scratch.match_data.reset(pcre2_match_data_create_from_pattern(code, nullptr));
  scratch.match_context.reset(pcre2_match_context_create(nullptr));
  if (!scratch.match_data || !scratch.match_context) return std::nullopt;
  pcre2_set_match_limit(scratch.match_context.get(), kMatchLimit);
  pcre2_set_depth_limit(scratch.match_context.get(), kDepthLimit);
  pcre2_set_heap_limit(scratch.match_context.get(), kHeapLimitKib);
  // Without JIT code the interpreter matches, on the heap.
  size_t jit_size = 0;
  if (pcre2_pattern_info(code, PCRE2_INFO_JITSIZE, &jit_size) == 0 && jit_size > 0) {
    scratch.jit_stack.reset(
        pcre2_jit_stack_create(kJitStackStartBytes, kJitStackMaxBytes, nullptr));
    if (scratch.jit_stack) {
      pcre2_jit_stack_assign(scratch.match_context.get(), nullptr, scratch.jit_stack.get());
    }
  }
  return scratch;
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

bool is_invalid_utf16(int result) {
  return result == PCRE2_ERROR_UTF16_ERR1 || result == PCRE2_ERROR_UTF16_ERR2 ||
         result == PCRE2_ERROR_UTF16_ERR3;
}

// Where a global search goes on after a match: at its end, or, after an empty match, one
// character on, as in scripting engines, so that it cannot find the same empty match again. A
// surrogate pair is one character here.
size_t start_after(std::span<const size_t> offsets, std::u16string_view text) {
  if (offsets[0] != offsets[1]) return offsets[1];
  return offsets[1] + (starts_surrogate_pair(text, offsets[1]) ? 2 : 1);
}

// Where a global search stands: the start of its next match attempt, unless it has ended.
struct Progress {
  size_t start = 0;
  std::optional<SearchEnd> end;
};

// Goes on with a search from progress.start while its start lies before stop, calling on_match
// with each match, and says where it stands. Which match an attempt finds depends on its start
// alone, so two searches that reach the same start find the same matches from there on.
Progress search_on(const pcre2_code* code, MatchScratch& scratch, std::u16string_view text,
                   uint32_t options, bool global, Deadline deadline, Progress progress, size_t stop,
                   const OnMatch& on_match, std::stop_token stop_token = {}) {
  const std::span<const size_t> offsets(pcre2_get_ovector_pointer(scratch.match_data.get()),
                                        2 * pcre2_get_ovector_count(scratch.match_data.get()));
  size_t& start = progress.start;
  while (start < stop && !stop_token.stop_requested()) {
    if (start > text.size()) return {start, SearchEnd::kComplete};
    if (std::chrono::steady_clock::now() > deadline) return {start, SearchEnd::kBound};
    const int result = pcre2_match(code, code_units(text), text.size(), start, options,
                                   scratch.match_data.get(), scratch.match_context.get());
    if (result == PCRE2_ERROR_NOMATCH) return {start, SearchEnd::kComplete};
    if (is_invalid_utf16(result)) return {start, SearchEnd::kInvalidText};
    if (result < 0) return {start, SearchEnd::kBound};
    // The first call checked the whole text as UTF-16; checking it again for every match of a
    // large page would cost time in proportion to the page each time.
    options |= PCRE2_NO_UTF_CHECK;
    on_match(offsets);
    if (!global) return {start, SearchEnd::kComplete};
    start = start_after(offsets, text);
  }
  return progress;
}

Deadline search_deadline() { return std::chrono::steady_clock::now() + kSearchTimeBudget; }

// The matches a search from some start found ahead of the search that needs them.
struct MatchesAhead {
  std::vector<size_t> starts;   // the start of the attempt that found each match, rising
  std::vector<size_t> offsets;  // each match's offsets, one match after another
  Progress last;                // where that search ended or was stopped
};

void search_ahead(std::stop_token stop_token, const pcre2_code* code, std::u16string_view text,
                  Deadline deadline, size_t split_at, MatchesAhead& ahead) {
  ahead.last.start = split_at;
  std::optional<MatchScratch> scratch = make_match_scratch(code);
  if (!scratch) return;
  size_t attempt_start = split_at;
  try {
    ahead.last = search_on(
        code, *scratch, text, PCRE2_NO_UTF_CHECK, true, deadline, ahead.last, SIZE_MAX,
        [&](std::span<const size_t> offsets) {
          ahead.starts.push_back(attempt_start);
          ahead.offsets.insert(ahead.offsets.end(), offsets.begin(), offsets.end());
          attempt_start = start_after(offsets, text);
        },
        stop_token);
  } catch (const std::bad_alloc&) {
    ahead = {{}, {}, {split_at, std::nullopt}};  // the search that needs them finds them itself
  }
}

}  // namespace

// Options that make PCRE2 read patterns as JavaScript-style engines do: \uXXXX escapes, a
// back reference to an unset group matching empty, "[]" as a class that matches nothing, and
// "$" at the very end only unless multi-line. CR, LF and CR LF are line breaks to "^" and "$";
// "." is written as "[^\n]", which passes a CR. No UCP, so \d, \w and \s stay ASCII.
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
  // Without JIT support, or for a pattern JIT cannot take, the interpreter matches instead.
  pcre2_jit_compile(compiled.code.get(), PCRE2_JIT_COMPLETE);
  std::optional<MatchScratch> scratch = make_match_scratch(compiled.code.get());
  if (!scratch) return std::nullopt;
  compiled.scratch = std::move(*scratch);
  return compiled;
}

SearchEnd for_each_match(CompiledPattern& compiled, std::u16string_view text, SearchedText kind,
                         bool global, const OnMatch& on_match) {
  const bool known_valid = kind == SearchedText::kDecodedGbk || !has_surrogates(text);
  if (global && known_valid && text.size() >= kSplitFromUnits &&
      std::thread::hardware_concurrency() > 1) {
    return for_each_match_split(compiled, text, text.size() / 2, on_match);
  }
  return *search_on(compiled.code.get(), compiled.scratch, text,
                    known_valid ? PCRE2_NO_UTF_CHECK : 0, global, search_deadline(), {}, SIZE_MAX,
                    on_match)
              .end;
}

// This thread searches up to split_at while another searches on from there. Once this one's
// next attempt starts at or past split_at, it takes the matches the other found from the first
// attempt that started where this one's starts; until the two meet it searches on by itself.
SearchEnd for_each_match_split(CompiledPattern& compiled, std::u16string_view text, size_t split_at,
                               const OnMatch& on_match) {
  const pcre2_code* code = compiled.code.get();
  const Deadline deadline = search_deadline();
  const auto search_here = [&](Progress progress, size_t stop) {
    return search_on(code, compiled.scratch, text, PCRE2_NO_UTF_CHECK, true, deadline, progress,
                     stop, on_match);
  };
  MatchesAhead ahead;
  std::optional<std::jthread> helper;
  try {
    helper.emplace(search_ahead, code, text, deadline, split_at, std::ref(ahead));
  } catch (const std::system_error&) {
    return *search_here({}, SIZE_MAX).end;  // no thread to be had: all of it here
  }
  Progress here = search_here({}, split_at);
  // Ended before the split: the search goes no further, and the helper is stopped and joined.
  if (here.end) return *here.end;
  helper->join();

  const size_t per_match = 2 * pcre2_get_ovector_count(compiled.scratch.match_data.get());
  size_t next = 0;
  while (!here.end) {
    while (next < ahead.starts.size() && ahead.starts[next] < here.start) ++next;
    if (next < ahead.starts.size() && ahead.starts[next] == here.start) {
      for (; next < ahead.starts.size(); ++next) {
        on_match(std::span<const size_t>(ahead.offsets).subspan(next * per_match, per_match));
      }
      here = {ahead.last.start, std::nullopt};
    }
    if (next == ahead.starts.size() && here.start >= ahead.last.start) {
      if (here.start == ahead.last.start && ahead.last.end) return *ahead.last.end;
      break;
    }
    here = search_here(here, here.start + 1);  // one more attempt, to meet the helper's
  }
  return here.end ? *here.end : *search_here(here, SIZE_MAX).end;
}

}  // namespace regex
