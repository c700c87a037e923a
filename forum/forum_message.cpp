#include "forum/forum_message.h"

#include <algorithm>
#include <string>

#include "forum/forum_site.h"
#include "text/character_references.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace forum {

using regex::RegexObject;
using text::decode_character_references;
using text::decode_to_utf16;
using text::encode_from_utf16;
using text::gbk_from_utf8;
using text::join_texts;
using text::kGbkCodePage;
using text::Text;
using text::trim_blanks;
using window::Control;
using window::Property;
using window::WindowServices;

namespace {

// The message's HTML as the words it shows: "<a ...>登录</a>" reads "登录", a line break a blank.
// "<" and ">" never stand inside a GBK double-byte character.
Text words_of(const Text& html) {
  Text words;
  bool in_tag = false;
  for (const char c : html) {
    if (in_tag) {
      in_tag = c != '>';
    } else if (c == '<') {
      in_tag = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!words.empty() && words.back() != ' ') words += ' ';
    } else {
      words += c;
    }
  }
  return trim_blanks(words);
}

}  // namespace

Text forum_message(RegexObject& regex, const Text& page) {
  // A page of rows has no message box: looking for its opening first spares a large page the
  // search, which costs its decoding.
  static const Text box_opening = R"(<div id="messagetext")";
  if (text::find_in_text(page, box_opening, 1, true) < 1) return {};
  if (!regex.find_matches(forum_message_pattern(), page, {}, {}, false) ||
      regex.match_count() == 0) {
    return {};
  }
  std::u16string shown = decode_character_references(
      decode_to_utf16(words_of(regex.submatch_text(1, 1)), kGbkCodePage));
  // GBK has no no-break space; "&nbsp;" is a blank between words here.
  std::replace(shown.begin(), shown.end(), u'\u00A0', u' ');
  return encode_from_utf16(shown, kGbkCodePage);
}

void show_forum_message(WindowServices& window, const Text& message) {
  static const Text prefix = gbk_from_utf8("论坛提示：");
  window.write_integer(Control::kProgressBar, Property::kPosition, 0);
  window.write_text(Control::kStatusNote, Property::kText, join_texts(prefix, message));
}

}  // namespace forum
