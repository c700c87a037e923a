#pragma once

#include <cstdint>

#include "text/text.h"

namespace forum {

// Everything the program knows about the forum's addresses, its search form and the layout of
// its pages, in one place. Every text here is GBK.

// The forum the program reads: its address, the addresses and search form of its pages, and the
// row patterns, which name the address. Built once for a run and constant afterwards, so the
// patterns are built once too.
class Site {
 public:
  // base_url is the forum's scheme and host, with the folder it is installed in if any, without
  // a trailing slash: "http://127.0.0.1:8098", "https://forum.example/bbs". It is plain ASCII.
  explicit Site(text::Text base_url);

  const text::Text& base_url() const { return base_url_; }

  // Listing page `page` of the source-sharing board; page is used as written, unchecked.
  text::Text listing_page_url(const text::Text& page) const;

  // Thread links on the forum's pages are written either with the forum's address in front or
  // relative to it ("thread-6-1-1.html"); the row patterns take both and give the address
  // relative to the forum, and this puts the forum's address and "/" in front of it. Links to
  // any other host are not rows.
  text::Text forum_page_address(const text::Text& relative_address) const;

  // Finds one ordinary thread row of a listing page: group 1 the thread's address relative to
  // the forum, 2 the states of its icon title ("关闭的主题 - 有新回复 - "), 3 the row from the
  // icon link to the title link's class (the type label, the title's style), 4 the title, 5 the
  // row from the title's end to the author (the digest mark), 6 the author (empty, or the name
  // the forum shows, for an anonymous thread), 7 and 8 the reply and view counts as written, 9
  // the last poster, 10 the last reply's time in full when the page shows it as "3 天前", 11 the
  // time shown; 7 to 11 are empty for a row without those cells. Pinned threads are not rows.
  const text::Text& listing_row_pattern() const { return listing_row_pattern_; }

  // Where the title-search form is posted, and its body for an already percent-encoded keyword
  // and the form token of the visitor's session (empty when no page has given one, which posts
  // a fixed token instead). The body restricts the search to the board.
  text::Text search_form_url() const;
  text::Text search_form_body(const text::Text& encoded_keyword, const text::Text& form_hash) const;

  // The forum answers the search form with a redirection to the search's first result page,
  // whose address names the search (its searchid). The address a Location line names, made
  // whole: an address on the forum as it stands, a path or a relative address joined to the
  // forum's. Empty for an address elsewhere, which a search never leads to.
  text::Text search_result_address(const text::Text& location) const;

  // Result page `page` of the search whose first result page is at result_address.
  text::Text search_result_page_url(const text::Text& result_address, int32_t page) const;

  // Finds one thread row of a result page. Groups 1-3 joined are the thread's address relative
  // to the forum, 4 the title as the page writes it, with the forum's highlighting of the
  // keyword (see without_highlight_markup), 5 and 6 the reply and view counts (at most nine
  // digits), 7 the post's time, 8 the author (empty, or the name the forum shows, for an
  // anonymous thread); 5 to 7 are empty for a row without them. A title far longer than any the
  // forum allows is not a row.
  const text::Text& search_row_pattern() const { return search_row_pattern_; }

 private:
  text::Text base_url_;
  text::Text listing_row_pattern_;
  text::Text search_row_pattern_;
};

// Finds the board's page count in a listing page; group 1 is the count in at most nine digits
// (a longer run is no count and is not found).
const text::Text& page_count_pattern();

// What stands right before the form token in every page's search form; the token itself is
// the run of ASCII letters and digits up to the closing quote.
const text::Text& form_hash_field();

// Finds every link of a result page's pager to another result page: group 1 the page number.
// The pager links a window of pages around the current one and the last page; the forum's own
// count of result pages stands beside it as page_count_pattern finds it, when there are many.
const text::Text& search_page_link_pattern();

// A result title without the markup the forum highlights the keyword with, wherever it stands:
// "<strong><font color=\"#ff0000\">VB</font></strong> 源码" reads "VB 源码". Character references
// stay as they are, even one the highlighting had split ("&<strong>...lt;" gives "&lt;").
text::Text without_highlight_markup(const text::Text& title_html);

// Finds the message box of the forum's message page ("提示信息"), which the forum answers with
// instead of the page asked for when it refuses a request: group 1 the message, as HTML.
const text::Text& forum_message_pattern();

}  // namespace forum
