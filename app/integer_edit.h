#pragma once

#include <QLineEdit>

namespace app {

// An edit box for whole numbers. Of the typed printable characters it keeps the digits and "-";
// control keys and pasted text pass unfiltered. When it loses the focus it rewrites its text as
// a plain 32-bit integer, 0 as the empty text. Text set by the program stays as it is until the
// next focus loss.
class IntegerEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace app
