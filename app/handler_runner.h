#pragma once

#include <QObject>
#include <functional>

class QPushButton;
class QWidget;

namespace app {

// Runs the window's handlers one at a time. While a handler waits on the network the window
// keeps painting under the busy cursor and shows a "取消" button; the user input that arrives
// meanwhile is dropped, except Esc and a click on that button, which ask to cancel the load. A
// request to close the window also asks to cancel it, and is held until the handler has ended.
class HandlerRunner : public QObject {
 public:
  // Makes the cancel button, a hidden child of window; the window places it.
  explicit HandlerRunner(QWidget& window);

  // Runs handler to its end and gives the memory it freed back to the system, then closes the
  // window if that was asked for while it waited.
  // Does nothing while another handler runs: such a request is input that came in meanwhile.
  void run(const std::function<void()>& handler);

  // For the running handler, while it waits: handles the window's pending events except user
  // input. False once the user has asked to cancel, until the handler ends: the handler should
  // then give up what it waits for. Does nothing and gives true when no handler runs.
  bool wait_a_moment();

  QPushButton& cancel_button() const { return *cancel_button_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void process_events_but_input();
  bool heads_for_cancel_button(const QObject* watched, const QEvent& event) const;

  QWidget& window_;
  QPushButton* cancel_button_;
  bool running_ = false;
  bool waited_ = false;
  bool close_held_ = false;
  bool cancel_asked_ = false;
};

}  // namespace app
