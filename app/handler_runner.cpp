#include "app/handler_runner.h"

#include <malloc.h>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

namespace app {

namespace {

bool is_user_input(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

bool is_mouse_event(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

}  // namespace

HandlerRunner::HandlerRunner(QWidget& window)
    : window_(window), cancel_button_(new QPushButton(QString::fromUtf8("取消"), &window)) {
  cancel_button_->setObjectName("cancel_button");
  cancel_button_->setAccessibleName(QString::fromUtf8("取消获取"));
  cancel_button_->setAccessibleDescription(QString::fromUtf8("放弃正在获取的页面"));
  // Esc cancels from the keyboard; taking the focus would rewrite a page box under the user.
  cancel_button_->setFocusPolicy(Qt::NoFocus);
  cancel_button_->hide();
  connect(cancel_button_, &QPushButton::clicked, this, [this] { cancel_asked_ = true; });
}

void HandlerRunner::run(const std::function<void()>& handler) {
  if (running_) return;
  running_ = true;
  waited_ = false;
  cancel_asked_ = false;
  handler();
  if (waited_) {
    // A click that came in after the last wait was still made during the handler.
    process_events_but_input();
    cancel_button_->hide();
    QApplication::restoreOverrideCursor();
  }
  running_ = false;
  // A load frees buffers of many megabytes (the body, its text, its UTF-16 form) that the heap
  // keeps mapped for the next one; between clicks the window gives them back to the system.
  malloc_trim(0);
  if (close_held_) {
    close_held_ = false;
    window_.close();
  }
}

bool HandlerRunner::wait_a_moment() {
  if (!running_) return true;
  if (!waited_) {
    waited_ = true;
    // The pointer still works on the cancel button, so the arrow stays beside the hourglass.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    cancel_button_->raise();
    cancel_button_->show();
  }
  process_events_but_input();
  return !cancel_asked_;
}

void HandlerRunner::process_events_but_input() {
  QCoreApplication::instance()->installEventFilter(this);
  QCoreApplication::processEvents();
  QCoreApplication::instance()->removeEventFilter(this);
}

bool HandlerRunner::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Close) {
    event->ignore();
    close_held_ = true;
    cancel_asked_ = true;
    return true;
  }
  if (event->type() == QEvent::KeyPress &&
      static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    cancel_asked_ = true;
    return true;
  }
  if (heads_for_cancel_button(watched, *event)) return false;
  return is_user_input(event->type());
}

// A mouse event reaches the button in two steps: first the window's native window, which then
// hands it to the widget under the pointer, or to the one the button press went to.
bool HandlerRunner::heads_for_cancel_button(const QObject* watched, const QEvent& event) const {
  if (!cancel_button_->isVisible() || !is_mouse_event(event.type())) return false;
  if (watched == cancel_button_) return true;
  if (watched != window_.windowHandle()) return false;
  // A release goes to the widget that took the press, which may be the button.
  if (event.type() == QEvent::MouseButtonRelease) return true;
  const QPoint place = static_cast<const QMouseEvent&>(event).position().toPoint();
  return cancel_button_->geometry().contains(place);
}

}  // namespace app
