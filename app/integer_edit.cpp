/*
 * Limits what can be typed into a whole-number box: key presses and input-method commits lose
 * characters other than digits and "-". Losing the focus rewrites the text as the integer the
 * handlers read.
 */
#include "app/integer_edit.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>
#include <cstdint>

#include "app/qt_text.h"
#include "text/text_primitives.h"

namespace app {

namespace {

bool is_integer_character(QChar c) { return (c >= u'0' && c <= u'9') || c == u'-'; }

bool is_printable(QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7F; }

// The box is rewritten as the number the handlers will read from it: " +007x" is 7.
QString integer_text(const QString& text) {
  const int32_t value = text::text_to_integer(text_from_qstring(text));
  // A result of 0 is shown as an empty box.
  return value == 0 ? QString() : QString::number(value);
}

}  // namespace

void IntegerEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Ctrl and Alt combinations pass, so shortcuts such as Ctrl+V still work.
  const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  // A key is dropped only when all its text is printable and not all of it digits or "-": "a" is
  // dropped, "5" passes, and Backspace's control character passes.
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
  // An unchanged commit passes the original event, with its preedit, untouched.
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
      // setText moves the caret to the end, so it is put back at the selection start or where it
      // was.
      const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
      setText(normalised);
      setCursorPosition(caret);
    }
  }
  QLineEdit::focusOutEvent(event);
}

}  // namespace app
