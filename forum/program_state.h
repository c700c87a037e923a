#pragma once

#include <cstdint>
#include <memory>

#include "regex/regex_object.h"
#include "text/text.h"

namespace forum {

// What the window's handlers share while the program runs. The handlers own it: built with them
// before the window loads, released with them after the message loop ends.
struct ProgramState {
  // The last board listing page fetched, and the search answer, then the result page; page_regex
  // shares the one it searched last when that one is large.
  std::shared_ptr<const text::Text> listing_page_text = std::make_shared<const text::Text>();
  std::shared_ptr<const text::Text> search_page_text = std::make_shared<const text::Text>();
  // The search the list shows, for its page turns: its keyword (GBK, as typed) and its first
  // result page's address, which names it at the forum; both empty before a search has results.
  text::Text search_keyword;
  text::Text search_result_address;
  int32_t last_inserted_row = 0;   // the list row the listing loader inserted last
  int32_t listing_page_shown = 0;  // the listing page last loaded into the list; 0 before any
  regex::RegexObject page_regex;   // one object for every search, so each replaces the last
  text::Text form_hash;            // the form token of the last page that carried one
};

}  // namespace forum
