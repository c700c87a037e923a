#include "app/integer_edit.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>
#include <cstdint>
#include <limits>

namespace app {

namespace {

bool is_integer_character(QChar c) { return (c >= u'0' && c <= u'9') || c == u'-'; }

bool is_printable(QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7F; }

bool is_white_space(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Reads text as a C library text-to-integer conversion does (white space, a sign, the digits up
// to the first other character, 0 without digits), then clamps it to 32 bits: " +007x" is 7.
int32_t integer_value(const QString& text) {
  // Beyond this every value clamps to the same end of the 32-bit range.
  constexpr int64_t kSaturation = int64_t{1} << 40;
  qsizetype i = 0;
  while (i < text.size() && is_white_space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = std::min(value * 10 + (text[i].unicode() - u'0'), kSaturation);
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

QString integer_text(const QString& text) {
  const int32_t value = integer_value(text);
  return value == 0 ? QString() : QString::number(value);
}

}  // namespace

void IntegerEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  if (!shortcut && !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), is_printable) &&
      !std::all_of(typed.begin(), typed.end(), is_integer_character)) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// Characters composed by an input method are typed too.
void IntegerEdit::inputMethodEvent(QInputMethodEvent* event) {
  QString kept = event->commitString();
  kept.removeIf([](QChar c) { return !is_integer_character(c); });
  if (kept == event->commitString()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent filtered(event->preeditString(), event->attributes());
  filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
  QLineEdit::inputMethodEvent(&filtered);
}

void IntegerEdit::focusOutEvent(QFocusEvent* event) {
  // A popup menu leaves the box its focus.
  if (event->reason() != Qt::PopupFocusReason) {
    const QString normalised = integer_text(text());
    if (normalised != text()) {
      const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
      setText(normalised);
      setCursorPosition(caret);
    }
  }
  QLineEdit::focusOutEvent(event);
}

}  // namespace app
