#pragma once

#include <QObject>
#include <functional>
#include <optional>

class QPushButton;
class QWidget;

namespace app {

// Runs the window's handlers one at a time. While a handler waits on the network the window
// keeps painting under the busy cursor, takes input as usual and shows a "取消" button. As in a
// browser, a newer action supersedes the load: a handler asked for meanwhile (a click on a
// button, Enter in a box, a row action) cancels it and runs once it has ended, the last one
// asked for winning. Esc and a click on "取消" cancel the load alone. A request to close the
// window also cancels it, and is held until the handler has ended; nothing runs after it then.
class HandlerRunner : public QObject {
 public:
  // Makes the cancel button, a hidden child of window; the window places it.
  explicit HandlerRunner(QWidget& window);

  // Runs handler to its end and gives the memory it freed back to the system, then closes the
  // window if that was asked for while it waited. Asked while another handler runs, it asks
  // that one to cancel and keeps handler to run after it, in place of any kept before.
  void run(const std::function<void()>& handler);

  bool is_running() const { return running_; }

  // For the running handler, while it waits: handles the window's pending events. False once the
  // user has asked to cancel, or for another handler, until the handler ends: the handler should
  // then give up what it waits for. Does nothing and gives true when no handler runs.
  [[nodiscard]] bool wait_a_moment();

  QPushButton& cancel_button() const { return *cancel_button_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void process_pending_events();

  QWidget& window_;
  QPushButton* cancel_button_;
  bool running_ = false;
  bool waited_ = false;
  bool close_held_ = false;
  bool cancel_asked_ = false;
  std::optional<std::function<void()>> superseding_;
};

}  // namespace app
