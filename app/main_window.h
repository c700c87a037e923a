#pragma once

#include <QMenu>
#include <QWidget>
#include <map>

#include "app/control.h"
#include "app/handler_runner.h"
#include "app/window_event_handlers.h"

class QScreen;
class ReportList;

// The program's one window, built from the control table: a fixed-size frame holding the two
// search panels, the list view, the progress bar with its note and the hidden row menu. It
// routes each control event to its handler, one handler at a time, and holds no logic of its
// own.
class MainWindow : public QWidget {
 public:
  MainWindow();

  // Runs the creation handler, then shows the window centred on the screen. The handlers must
  // outlive the window.
  void load(WindowEventHandlers& handlers);

  QWidget* control(Control control) const { return controls_.at(control); }
  // The list view, or nullptr when control is another control.
  ReportList* report_list(Control control) const;

  // Pops the row menu up 3 pixels right of and below the pointer, its items greyed out unless
  // items_enabled; the chosen item's handler runs from the event loop once the current handler
  // has returned.
  void pop_up_menu(Menu menu, bool items_enabled);

  // For a handler waiting on the network: the window paints and shows the busy cursor, but
  // takes no input and holds a close request until the handler has ended.
  void wait_a_moment() { runner_.wait_a_moment(); }

 private:
  void build_controls();
  void build_row_menu();
  void wire_events();
  void centre_on(const QScreen& screen);

  std::map<Control, QWidget*> controls_;
  QMenu row_menu_;
  WindowEventHandlers* handlers_ = nullptr;
  HandlerRunner runner_{*this};
};
