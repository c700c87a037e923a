#include "app/handler_runner.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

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

}  // namespace

void HandlerRunner::run(const std::function<void()>& handler) {
  if (running_) return;
  running_ = true;
  waited_ = false;
  handler();
  if (waited_) {
    // A click that came in after the last wait was still made during the handler.
    process_events_but_input();
    QApplication::restoreOverrideCursor();
  }
  running_ = false;
  if (close_held_) {
    close_held_ = false;
    window_.close();
  }
}

void HandlerRunner::wait_a_moment() {
  if (!running_) return;
  if (!waited_) {
    waited_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  process_events_but_input();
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
    return true;
  }
  return is_user_input(event->type());
}
