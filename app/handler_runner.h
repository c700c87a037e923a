#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Runs the window's handlers one at a time. While a handler waits on the network the window
// keeps painting under the busy cursor, but the user input that arrives meanwhile is dropped
// and a request to close the window is held until the handler has ended.
class HandlerRunner : public QObject {
 public:
  explicit HandlerRunner(QWidget& window) : window_(window) {}

  // Runs handler to its end, then closes the window if that was asked for while it waited.
  // Does nothing while another handler runs: such a request is input that came in meanwhile.
  void run(const std::function<void()>& handler);

  // For the running handler, while it waits: handles the window's pending events except user
  // input. Does nothing when no handler runs.
  void wait_a_moment();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void process_events_but_input();

  QWidget& window_;
  bool running_ = false;
  bool waited_ = false;
  bool close_held_ = false;
};
