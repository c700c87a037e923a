/*
 * Turns a fetched page into rows of the thread list. find_threads runs the pattern over the page
 * and builds a ThreadRow through row_of for each of the first kMostListedRows matches.
 * fill_thread_list appends one numbered row per ThreadRow and fills columns 1 to 7. It moves the
 * progress bar after each row. It then resets the bar to 0 and writes fill_note's status note. The
 * text shown is converted from GBK to UTF-16, its character references are decoded and its
 * bidirectional controls are written out.
 */
#include "forum/list_filling.h"

#include <algorithm>
#include <string>

#include "forum/thread_details.h"
#include "text/bidi_controls.h"
#include "text/character_references.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace forum {

using regex::RegexObject;
using text::decode_character_references;
using text::decode_to_utf16;
using text::gbk_from_utf8;
using text::join_texts;
using text::kGbkCodePage;
using text::number_to_text;
using text::Text;
using text::with_bidi_controls_shown;
using window::Control;
using window::Property;
using window::WindowServices;

namespace {

constexpr Control kList = Control::kThreadList;
constexpr int32_t kTitleColumn = 1;
constexpr int32_t kUrlColumn = 2;
constexpr int32_t kAuthorColumn = 3;
constexpr int32_t kRepliesColumn = 4;
constexpr int32_t kViewsColumn = 5;
constexpr int32_t kLastReplyColumn = 6;
constexpr int32_t kMarksColumn = 7;

int32_t append_numbered_row(WindowServices& window) {
  // The number in the first cell is the count of rows already present plus one, so the list starts
  // at 1 only if it was emptied before the fill.
  const double number = static_cast<double>(window.row_count(kList)) + 1;
  return window.append_row(kList, number_to_text(number));
}

void show_fill_progress(WindowServices& window, size_t done, size_t total) {
  // The share is computed in double and truncated by the cast: 1 of 3 rows gives 33. total is
  // never zero, because this is called only from inside the loop over the rows.
  const auto share = static_cast<int32_t>(static_cast<double>(done) * 100 / total);
  window.write_integer(Control::kProgressBar, Property::kPosition, share);
}

// The note a fill ends with. A page the search could not read to its end never reads as
// having nothing: what was read is listed and the note says the rest was not.
Text fill_note(size_t listed, int32_t found, bool complete) {
  static const Text done_prefix = gbk_from_utf8("获取完成！     共获取到");
  static const Text done_suffix = gbk_from_utf8("条信息");
  static const Text nothing_found = gbk_from_utf8("没有找到相关内容");
  static const Text unreadable = gbk_from_utf8("页面过于复杂，无法读取");
  static const Text partly_prefix = gbk_from_utf8("只读取到");
  static const Text partly_suffix = gbk_from_utf8("条信息：页面过于复杂，其余无法读取");
  static const Text cut_prefix = gbk_from_utf8("（本页有");
  static const Text cut_suffix = gbk_from_utf8("条，只列出前面的）");
  const Text count = number_to_text(static_cast<int64_t>(listed));
  // An incomplete read takes precedence over the cut notice, so "无法读取" is never followed by "本页有".
  if (!complete) return listed == 0 ? unreadable : join_texts(partly_prefix, count, partly_suffix);
  Text note = listed == 0 ? nothing_found : join_texts(done_prefix, count, done_suffix);
  // found exceeds listed only when the page held more matches than kMostListedRows: 12000 found
  // with 2 listed appends "（本页有12000条，只列出前面的）".
  if (static_cast<size_t>(found) > listed) {
    note = join_texts(note, cut_prefix, number_to_text(found), cut_suffix);
  }
  return note;
}

void finish_fill(WindowServices& window, const Text& note) {
  // The bar returns to 0 after reaching 100, so it shows no stale progress once the note is
  // written.
  window.write_integer(Control::kProgressBar, Property::kPosition, 0);
  window.write_text(Control::kStatusNote, Property::kText, note);
}

std::u16string shown_text(const Text& html) {
  // Bidirectional controls are written out after the references are decoded, so a control written
  // as "&#x202E;" also shows as text instead of reordering the cell.
  return with_bidi_controls_shown(decode_character_references(decode_to_utf16(html, kGbkCodePage)));
}

// The forum writes "3&nbsp;天前"; the cell reads "3 天前".
std::u16string shown_time(const Text& html) {
  std::u16string time = shown_text(html);
  // The replacement runs after decoding, because "&nbsp;" becomes U+00A0 only at that point.
  std::replace(time.begin(), time.end(), u'\u00A0', u' ');
  return time;
}

// The last reply's cell names its poster in its tooltip: "最后回复：name".
std::u16string last_poster_tooltip(const Text& poster) {
  static const std::u16string prefix = u"最后回复：";
  // A poster that is blank after trimming gives no tooltip, rather than "最后回复：" alone.
  const Text name = trimmed(poster);
  return name.empty() ? std::u16string() : prefix + shown_text(name);
}

void fill_details(WindowServices& window, int32_t row, const ThreadRow& thread) {
  window.set_cell_text(kList, row, kRepliesColumn, thread.replies);
  window.set_cell_text(kList, row, kViewsColumn, thread.views);
  window.set_cell_display_text(kList, row, kLastReplyColumn, shown_time(thread.last_reply),
                               last_poster_tooltip(thread.last_poster));
  // The sort key is set apart from the shown text, so "3 天前" sorts by its full time.
  window.set_cell_sort_key(kList, row, kLastReplyColumn, thread.last_reply_key);
  window.set_cell_display_text(kList, row, kMarksColumn, shown_text(thread.marks), {});
  // The visited lookup runs only for an address from which thread_id_of reads an id; an empty id
  // leaves the row unmarked.
  if (const Text id = thread_id_of(thread.url); !id.empty() && window.is_thread_visited(id)) {
    window.show_row_visited(kList, row);
  }
}

}  // namespace

FoundThreads find_threads(
    RegexObject& regex, const Text& pattern, std::shared_ptr<const Text> page,
    const std::function<ThreadRow(RegexObject& regex, int32_t match)>& row_of) {
  FoundThreads threads;
  // complete is false when the regex stopped before the end of the page. The rows found before
  // that point are still built below.
  threads.complete = regex.find_matches(pattern, std::move(page));
  threads.found = regex.match_count();
  threads.rows.reserve(std::min(threads.found, kMostListedRows));
  // Matches are numbered from 1, and no more than kMostListedRows rows are built however many
  // matches the page held.
  for (int32_t match = 1; match <= std::min(threads.found, kMostListedRows); ++match) {
    threads.rows.push_back(row_of(regex, match));
  }
  return threads;
}

int32_t fill_thread_list(WindowServices& window, const FoundThreads& threads) {
  const std::vector<ThreadRow>& rows = threads.rows;
  // row stays -1 when there are no rows, yet the note is still written below.
  int32_t row = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    row = append_numbered_row(window);
    const std::u16string title = shown_text(rows[i].title);
    // The decoded title is both the cell's text and its tooltip, so a title too wide for the
    // column can still be read in full.
    window.set_cell_display_text(kList, row, kTitleColumn, title, title);
    window.set_cell_text(kList, row, kUrlColumn, rows[i].url);
    window.set_cell_display_text(kList, row, kAuthorColumn, shown_text(rows[i].author), {});
    fill_details(window, row, rows[i]);
    show_fill_progress(window, i + 1, rows.size());
  }
  finish_fill(window, fill_note(rows.size(), threads.found, threads.complete));
  return row;
}

}  // namespace forum
