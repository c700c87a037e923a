#pragma once

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "regex/regex_component.h"

namespace regex {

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

// What one thread needs to search with a compiled pattern: PCRE2 shares a pattern and its JIT
// code between threads, but each search needs match data and a JIT stack of its own.
struct MatchScratch {
  Pcre2Holder<pcre2_match_data> match_data;
  Pcre2Holder<pcre2_match_context> match_context;
  Pcre2Holder<pcre2_jit_stack> jit_stack;
};

// A compiled pattern with what one search over it needs.
struct CompiledPattern {
  Pcre2Holder<pcre2_code> code;
  MatchScratch scratch;
};

// The pattern compiled as the scripting engines read it (see compile's definition); nothing when
// PCRE2 rejects it. Without by_character, PCRE2 reads pattern and text as code units.
std::optional<CompiledPattern> compile(std::u16string_view pattern, bool ignore_case,
                                       bool multiline, bool by_character);

// How a search over a text ended.
enum class SearchEnd {
  kComplete,
  kBound,        // on an engine bound or out of time, after the matches seen so far
  kInvalidText,  // the text is not valid UTF-16, so nothing was searched
};

// Called with each match's offsets: start and end of the match, then of each group, where an
// unset group has PCRE2_UNSET for both.
using OnMatch = std::function<void(std::span<const size_t> offsets)>;

// Calls on_match with each match of compiled in text in order of position (only the first
// unless global), and says how the search ended. A global search of a large text is shared out
// among threads, with the same matches.
SearchEnd for_each_match(CompiledPattern& compiled, std::u16string_view text, SearchedText kind,
                         bool global, const OnMatch& on_match);

// The global search for_each_match runs over a large text, in parts of part_units units that
// this thread and others search side by side. The text has no surrogates, so that a part never
// starts inside a character and PCRE2 need not check it.
SearchEnd for_each_match_in_parts(CompiledPattern& compiled, std::u16string_view text,
                                  size_t part_units, const OnMatch& on_match);

}  // namespace regex
