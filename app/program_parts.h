#pragma once

#include <functional>
#include <memory>

#include "app/program_memory.h"
#include "window/window_event_handlers.h"
#include "window/window_services.h"

namespace app {

class MainWindow;
class QtWindowServices;

// What answers the window's events: the handlers, and the client they fetch pages with, whose
// progress and waiting routines may call the window's services too. Only main knows the
// client's type, so it is held as an object that destroys itself as what it is.
struct HandlerParts {
  std::shared_ptr<void> client;
  std::unique_ptr<window::WindowEventHandlers> handlers;
};

// Makes the handler parts over the window's services, once the window and its services exist.
using HandlerFactory = std::function<HandlerParts(window::WindowServices& window)>;

// The running program's parts: the main window, its services, the client and the handlers.
// They are made together and end together, in the one order end() states.
class ProgramParts {
 public:
  // Builds the window as memory remembers it and its services, makes the handler parts over the
  // services, and loads the window with the handlers: it shows, and its creation handler runs
  // from the message loop.
  ProgramParts(ProgramMemory& memory, const HandlerFactory& make_handlers);
  ProgramParts(const ProgramParts&) = delete;
  ProgramParts& operator=(const ProgramParts&) = delete;
  ~ProgramParts();

  // The main window, until end().
  const MainWindow& window() const { return *window_; }

  // Ends the handlers, then the client, then the services, then the window; a second call does
  // nothing.
  void end();

 private:
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<QtWindowServices> services_;
  HandlerParts handler_parts_;
};

}  // namespace app
