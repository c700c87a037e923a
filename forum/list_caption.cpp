/*
 * Writes the caption over the thread list into the kListCaption control. The listing caption takes
 * its total from the text of the listing's total label and appends "第 n 页，共 m 页" to "主页". The
 * search caption quotes the keyword, cut to kLongestShownKeyword characters, and ends with either
 * the page part or the no-results text. Both captions are joined from GBK pieces.
 */
#include "forum/list_caption.h"

#include "forum/page_box.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace forum {

using text::gbk_from_utf8;
using text::join_texts;
using text::number_to_text;
using text::Text;
using text::text_to_integer;
using window::Control;
using window::Property;
using window::WindowServices;

namespace {

constexpr size_t kLongestShownKeyword = 20;  // characters

// The first `characters` characters of a GBK text, a double-byte character taken whole.
Text first_characters(const Text& text, size_t characters) {
  // A byte of 0x80 or more that has a byte after it counts as one two-byte character, so "VB源码"
  // cut to 3 characters stops at byte 4 and gives "VB源…". A lead byte at the very end counts as
  // one byte.
  size_t end = 0;
  for (size_t taken = 0; end < text.size() && taken < characters; ++taken) {
    end += static_cast<unsigned char>(text[end]) >= 0x80 && end + 1 < text.size() ? 2 : 1;
  }
  // Only a text that was actually cut gains "…"; a keyword of exactly 20 characters stays whole.
  return end == text.size() ? text : join_texts(text.substr(0, end), gbk_from_utf8("…"));
}

Text of_pages(int32_t page, int32_t pages) {
  Text caption = join_texts(gbk_from_utf8("第 "), number_to_text(page), gbk_from_utf8(" 页"));
  // A total below 1 leaves out the "，共 m 页" part and keeps just "第 n 页".
  if (pages < 1) return caption;
  return join_texts(caption, gbk_from_utf8("，共 "), number_to_text(pages), gbk_from_utf8(" 页"));
}

}  // namespace

void show_listing_caption(WindowServices& window, int32_t page) {
  const int32_t total = text_to_integer(window.read_text(kListingPaging.total, Property::kText));
  window.write_text(Control::kListCaption, Property::kText,
                    join_texts(gbk_from_utf8("主页"), of_pages(page, total)));
}

void show_search_caption(WindowServices& window, const Text& keyword, int32_t page, int32_t pages) {
  const Text searched =
      join_texts(gbk_from_utf8("搜索“"), first_characters(keyword, kLongestShownKeyword),
                 gbk_from_utf8("”的结果"));
  // With pages below 1 the page number is not shown; the caption states that the search found
  // nothing.
  window.write_text(Control::kListCaption, Property::kText,
                    pages < 1 ? join_texts(searched, gbk_from_utf8("：没有找到相关内容"))
                              : join_texts(searched, of_pages(page, pages)));
}

}  // namespace forum
