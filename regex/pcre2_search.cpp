#include "regex/pcre2_search.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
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
// microseconds: from here on a text is searched in parts by several threads, at most this many
// beside the caller's, so that one page never takes a whole machine. A part takes a few tenths
// of a millisecond.
constexpr size_t kPartsFromUnits = size_t{1} << 20;
constexpr size_t kPartUnits = size_t{1} << 18;
constexpr size_t kMostHelpers = 3;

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
                   const OnMatch& on_match) {
  const std::span<const size_t> offsets(pcre2_get_ovector_pointer(scratch.match_data.get()),
                                        2 * pcre2_get_ovector_count(scratch.match_data.get()));
  size_t& start = progress.start;
  while (start < stop) {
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

// The matches of the attempts that start in one part of a text, searched from the part's first
// unit as though a search over the whole text had got there.
struct SearchedPart {
  std::vector<size_t> starts;   // the start of the attempt that found each match, rising
  std::vector<size_t> offsets;  // each match's offsets, one match after another
  Progress last;                // where its search ended, or left the part
  std::atomic<bool> searched{false};
};

// The parts of a text, taken in turn by every thread that searches it.
struct TextParts {
  std::u16string_view text;
  size_t part_units;
  std::vector<SearchedPart> parts;
  std::atomic<size_t> next{0};
};

void search_part(const pcre2_code* code, MatchScratch& scratch, const TextParts& text_parts,
                 Deadline deadline, size_t index, SearchedPart& part) {
  const size_t first = index * text_parts.part_units;
  const size_t stop =
      index + 1 == text_parts.parts.size() ? SIZE_MAX : first + text_parts.part_units;
  size_t attempt_start = first;
  try {
    part.last = search_on(code, scratch, text_parts.text, PCRE2_NO_UTF_CHECK, true, deadline,
                          {first, std::nullopt}, stop, [&](std::span<const size_t> offsets) {
                            part.starts.push_back(attempt_start);
                            part.offsets.insert(part.offsets.end(), offsets.begin(), offsets.end());
                            attempt_start = start_after(offsets, text_parts.text);
                          });
  } catch (const std::bad_alloc&) {
    // Left unsearched: the search that joins the parts makes these attempts itself.
    part.starts.clear();
    part.offsets.clear();
    part.last = {first, std::nullopt};
  }
  part.searched.store(true, std::memory_order_release);
}

// Searches the parts no thread has taken yet, one at a time; after each, between_parts.
template <typename BetweenParts>
void search_parts(const pcre2_code* code, MatchScratch& scratch, TextParts& text_parts,
                  Deadline deadline, BetweenParts between_parts) {
  for (size_t index = text_parts.next++; index < text_parts.parts.size();
       index = text_parts.next++) {
    search_part(code, scratch, text_parts, deadline, index, text_parts.parts[index]);
    between_parts();
  }
}

// Joins the matches of the parts, in order, into the matches of one search over the text: once
// the search stands at a start one part's search made, that part's matches from there on are
// the search's; until then, it makes attempts of its own.
class PartsJoin {
 public:
  PartsJoin(const pcre2_code* code, MatchScratch& scratch, std::u16string_view text,
            Deadline deadline, const OnMatch& on_match)
      : code_(code),
        scratch_(scratch),
        text_(text),
        deadline_(deadline),
        on_match_(on_match),
        per_match_(2 * pcre2_get_ovector_count(scratch.match_data.get())) {}

  bool ended() const { return here_.end.has_value(); }

  // Takes the next part's matches; nothing once the search has ended.
  void take(const SearchedPart& part) {
    auto starts = std::lower_bound(part.starts.begin(), part.starts.end(), here_.start);
    while (!here_.end) {
      if (starts != part.starts.end() && *starts == here_.start) {
        for (; starts != part.starts.end(); ++starts) {
          const auto index = static_cast<size_t>(starts - part.starts.begin());
          on_match_(std::span<const size_t>(part.offsets).subspan(index * per_match_, per_match_));
        }
        here_ = part.last;
        return;
      }
      if (here_.start >= part.last.start) {
        if (here_.start == part.last.start) here_ = part.last;
        return;
      }
      here_ = search_until(here_.start + 1);  // one attempt
      starts = std::lower_bound(starts, part.starts.end(), here_.start);
    }
  }

  // How the search ends, after every part was taken.
  SearchEnd end() { return here_.end ? *here_.end : *search_until(SIZE_MAX).end; }

 private:
  Progress search_until(size_t stop) {
    return search_on(code_, scratch_, text_, PCRE2_NO_UTF_CHECK, true, deadline_, here_, stop,
                     on_match_);
  }

  const pcre2_code* code_;
  MatchScratch& scratch_;
  std::u16string_view text_;
  Deadline deadline_;
  const OnMatch& on_match_;
  size_t per_match_;
  Progress here_;
};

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
  if (global && known_valid && text.size() >= kPartsFromUnits &&
      std::thread::hardware_concurrency() > 1) {
    return for_each_match_in_parts(compiled, text, kPartUnits, on_match);
  }
  return *search_on(compiled.code.get(), compiled.scratch, text,
                    known_valid ? PCRE2_NO_UTF_CHECK : 0, global, search_deadline(), {}, SIZE_MAX,
                    on_match)
              .end;
}

// Every thread takes the next part not yet taken, so a thread slowed by others on its core
// takes fewer. This one also joins the parts' matches, as far as they have been searched,
// between its parts.
SearchEnd for_each_match_in_parts(CompiledPattern& compiled, std::u16string_view text,
                                  size_t part_units, const OnMatch& on_match) {
  const pcre2_code* code = compiled.code.get();
  const Deadline deadline = search_deadline();
  TextParts text_parts{.text = text,
                       .part_units = part_units,
                       .parts = std::vector<SearchedPart>(text.size() / part_units + 1)};
  PartsJoin join(code, compiled.scratch, text, deadline, on_match);
  size_t joined = 0;
  const auto join_searched_parts = [&] {
    while (joined < text_parts.parts.size() && !join.ended() &&
           text_parts.parts[joined].searched.load(std::memory_order_acquire)) {
      join.take(text_parts.parts[joined++]);
    }
    // The search has ended: no part is taken any more.
    if (join.ended()) text_parts.next = text_parts.parts.size();
  };
  {
    // The number of cores reads 0 where it is unknown: then no helper.
    const size_t helpers = std::min<size_t>({std::max(std::thread::hardware_concurrency(), 1U) - 1,
                                             kMostHelpers, text_parts.parts.size() - 1});
    std::vector<std::jthread> threads;
    for (size_t i = 0; i < helpers; ++i) {
      try {
        threads.emplace_back([&] {
          std::optional<MatchScratch> scratch = make_match_scratch(code);
          if (scratch) search_parts(code, *scratch, text_parts, deadline, [] {});
        });
      } catch (const std::system_error&) {
        break;  // no more threads to be had: fewer search the parts
      }
    }
    search_parts(code, compiled.scratch, text_parts, deadline, join_searched_parts);
  }
  join_searched_parts();  // every part is searched once the helpers are joined
  return join.end();
}

}  // namespace regex
