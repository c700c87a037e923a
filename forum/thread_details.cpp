/*
 * Turns the pieces a row pattern cuts from a board page into display texts: trimmed cells, counts
 * of at most nine digits, dates padded so they sort as text, the thread's marks, and the thread
 * number from its address. The anonymous helpers scan digits, read the bracketed type label and
 * test for highlight and digest. thread_marks combines those helpers with a static table of icon
 * states, converted once from UTF-8 to GBK.
 */
#include "forum/thread_details.h"

#include <algorithm>
#include <string_view>

#include "text/code_page.h"
#include "text/text_primitives.h"

namespace forum {

using text::gbk_from_utf8;
using text::join_texts;
using text::Text;

namespace {

// Counts and thread numbers longer than this are refused as not being ones; nine digits stay below
// 2^31.
constexpr size_t kLongestCount = 9;
// A type label is a few words; a longer text between the brackets is not one.
constexpr size_t kLongestTypeLabel = 60;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

// The digits at text[at], at most `most` of them; empty when there are none or more.
std::string_view digits_at(std::string_view text, size_t at, size_t most) {
  // A run longer than `most` is refused whole rather than cut, so in "20231-6-2" the year read is
  // empty instead of "2023".
  size_t end = at;
  while (end < text.size() && is_digit(text[end])) ++end;
  if (end == at || end - at > most) return {};
  return text.substr(at, end - at);
}

// "[label]" of the type link the forum writes before the title link:
// <em>[<a href="...typeid=5">网络通信</a>]</em>.
Text type_label(const Text& before_title) {
  static constexpr std::string_view kOpen = "<em>[<a ";
  static constexpr std::string_view kClose = "</a>]</em>";
  const size_t open = before_title.find(kOpen);
  if (open == Text::npos) return {};
  const size_t label_start = before_title.find('>', open + kOpen.size());
  if (label_start == Text::npos) return {};
  const size_t label_end = before_title.find(kClose, label_start);
  // The close begins with '<', so label_end lies past the '>' at label_start and the label length
  // cannot wrap below zero.
  if (label_end == Text::npos || label_end - label_start - 1 > kLongestTypeLabel) return {};
  const Text label = trimmed(before_title.substr(label_start + 1, label_end - label_start - 1));
  // A '<' inside means the close belongs to later markup, as in "<b>x", so nothing counts as a
  // label.
  if (label.empty() || label.find('<') != Text::npos) return {};
  return join_texts("[", label, "]");
}

// The forum highlights a title by a style on its link, the last link before the title.
bool is_highlighted(const Text& before_title) {
  // Only the last "<a " counts, so a style on an earlier link, such as a hidden one, is no
  // highlight.
  const size_t link = before_title.rfind("<a ");
  return link != Text::npos && before_title.find("style=\"", link) != Text::npos;
}

bool is_digest(const Text& after_title) {
  // Either the image's alt text or a digest image path marks a digest.
  return after_title.find("alt=\"digest\"") != Text::npos ||
         after_title.find("/digest_") != Text::npos;
}

}  // namespace

Text trimmed(const Text& written) {
  static constexpr std::string_view kSpace = " \t\r\n";
  const size_t first = written.find_first_not_of(kSpace);
  if (first == Text::npos) return {};
  // find_last_not_of cannot fail here, since `first` already found a non-blank.
  return written.substr(first, written.find_last_not_of(kSpace) - first + 1);
}

Text count_of(const Text& written) {
  const Text count = trimmed(written);
  // Trimming comes first, so " 5689\n" counts; "-", "1,024" and "&nbsp;" fail all_digits.
  return all_digits(count) && count.size() <= kLongestCount ? count : Text();
}

Text time_sort_key(const Text& written) {
  const std::string_view text = written;
  const std::string_view year = digits_at(text, 0, 4);
  if (year.size() != 4 || text.size() <= 4 || text[4] != '-') return {};
  const std::string_view month = digits_at(text, 5, 2);
  // For "2014-1-20" the month is "1", so day_at is 7 and text[6] must be the dash; the bound check
  // keeps text[day_at - 1] inside the text.
  const size_t day_at = 5 + month.size() + 1;
  if (month.empty() || day_at > text.size() || text[day_at - 1] != '-') return {};
  const std::string_view day = digits_at(text, day_at, 2);
  if (day.empty()) return {};
  // Only single digits are padded: "1" becomes "01". Minutes are never padded, so they must
  // already have two digits.
  const auto two = [](std::string_view digits) {
    return digits.size() == 1 ? join_texts("0", digits) : Text(digits);
  };
  Text key = join_texts(year, "-", two(month), "-", two(day));
  size_t at = day_at + day.size();
  // A date without a clock ends here as "2023-06-02".
  if (at == text.size()) return key;
  if (text[at] != ' ') return {};
  const std::string_view hours = digits_at(text, at + 1, 2);
  at += 1 + hours.size();
  if (hours.empty() || at >= text.size() || text[at] != ':') return {};
  const std::string_view minutes = digits_at(text, at + 1, 2);
  // The text must end right after two minute digits, so "9:5" and a seconds part such as ":15" are
  // refused.
  if (minutes.size() != 2 || at + 3 != text.size()) return {};
  return join_texts(key, " ", two(hours), ":", minutes);
}

Text thread_marks(const Text& icon_states, const Text& before_title, const Text& after_title) {
  struct State {
    Text written;  // as the icon title names it
    Text mark;
  };
  // Marks are added in this table's order, whatever their order in the icon title. Each name is
  // searched with " - " after it, so a state must stand whole before a separator.
  static const State kStates[] = {
      {gbk_from_utf8("关闭的主题"), gbk_from_utf8("关闭")},
      {gbk_from_utf8("投票"), gbk_from_utf8("投票")},
      {gbk_from_utf8("商品"), gbk_from_utf8("商品")},
      {gbk_from_utf8("悬赏"), gbk_from_utf8("悬赏")},
      {gbk_from_utf8("活动"), gbk_from_utf8("活动")},
      {gbk_from_utf8("辩论"), gbk_from_utf8("辩论")},
      {gbk_from_utf8("有新回复"), gbk_from_utf8("新回复")},
  };
  static const Text digest = gbk_from_utf8("精华");
  static const Text highlighted = gbk_from_utf8("高亮");
  // The type label comes first, then digest, highlight and the icon states, each joined by one
  // blank.
  Text marks = type_label(before_title);
  const auto add = [&marks](const Text& mark) {
    marks = marks.empty() ? mark : join_texts(marks, " ", mark);
  };
  if (is_digest(after_title)) add(digest);
  if (is_highlighted(before_title)) add(highlighted);
  for (const State& state : kStates) {
    if (text::find_in_text(icon_states, join_texts(state.written, " - ")) > 0) add(state.mark);
  }
  return marks;
}

Text thread_id_of(const Text& url) {
  // The forms are tried in order. "thread--1-3.html" yields no digits after "/thread-" and,
  // lacking "&tid=", gives empty.
  for (const std::string_view before : {std::string_view("/thread-"), std::string_view("&tid=")}) {
    const size_t at = url.find(before);
    if (at == Text::npos) continue;
    const std::string_view id = digits_at(url, at + before.size(), kLongestCount);
    if (!id.empty()) return Text(id);
  }
  return {};
}

}  // namespace forum
