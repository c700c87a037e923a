#include "app/handler_runner.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>
#include <utility>

#include "app/allocator_policy.h"

namespace app {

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
  if (running_) {
    superseding_ = handler;
    cancel_asked_ = true;
    return;
  }
  std::optional<std::function<void()>> next = handler;
  while (next) {
    running_ = true;
    waited_ = false;
    cancel_asked_ = false;
    (*next)();
    if (waited_) {
      // A click that came in after the last wait was still made during the handler.
      process_pending_events();
      cancel_button_->hide();
      QApplication::restoreOverrideCursor();
    }
    next = std::exchange(superseding_, std::nullopt);
    if (close_held_) next.reset();
  }
  running_ = false;
  give_free_memory_back();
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
  process_pending_events();
  return !cancel_asked_;
}

void HandlerRunner::process_pending_events() {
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
  return false;
}

}  // namespace app
