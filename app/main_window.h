#pragma once

#include <QMenu>
#include <QWidget>
#include <map>

#include "app/handler_runner.h"
#include "window/control.h"
#include "window/window_event_handlers.h"

class QScreen;

namespace app {
class ReportList;

// The program's one window, built from the control table: a frame holding the two search
// panels, the list view, the progress bar with its note and the hidden row menu. It opens at
// the laid-out size and can be enlarged, the list taking the extra room. It routes each control
// event to its handler, one handler at a time, and holds no logic of its own.
class MainWindow : public QWidget {
 public:
  MainWindow();

  // Shows the window at the remembered geometry, or centred on the screen; its creation handler
  // runs from the message loop once the window is up. The window calls the handlers only from
  // the message loop, so they must last until the loop has ended.
  void load(window::WindowEventHandlers& handlers);
  // The size and place saved by saveGeometry in an earlier run, for load; empty for none.
  void set_remembered_geometry(const QByteArray& geometry) { remembered_geometry_ = geometry; }

  QWidget* control(window::Control control) const { return controls_.at(control); }
  // The list view, or nullptr when control is another control.
  ReportList* report_list(window::Control control) const;

  // Pops the row menu up 3 pixels right of and below the pointer, or below the list's selected
  // row when a key handler asks for it, its items greyed out unless items_enabled; the chosen
  // item's handler runs from the event loop once the current handler has returned.
  void pop_up_menu(window::Menu menu, bool items_enabled);

  // For a handler waiting on the network: the window paints and shows the busy cursor and the
  // cancel button, but takes no other input and holds a close request until the handler has
  // ended. False once the user has asked to cancel.
  [[nodiscard]] bool wait_a_moment() { return runner_.wait_a_moment(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build_controls();
  void put_label_texts_on_one_line();
  void build_row_menu();
  void wire_events();
  void follow_size(QSize size);
  void centre_on(const QScreen& screen);

  std::map<window::Control, QWidget*> controls_;
  QMenu row_menu_;
  window::WindowEventHandlers* handlers_ = nullptr;
  HandlerRunner runner_{*this};
  bool menu_at_selected_row_ = false;
  QByteArray remembered_geometry_;
};

}  // namespace app
