#include "app/program_parts.h"

#include "app/main_window.h"
#include "app/qt_window_services.h"
#include "app/window_memory.h"

namespace app {

ProgramParts::ProgramParts(ProgramMemory& memory, const HandlerFactory& make_handlers)
    : window_(std::make_unique<MainWindow>()) {
  recall_window(*window_, memory);
  services_ = std::make_unique<QtWindowServices>(*window_, memory);
  handler_parts_ = make_handlers(*services_);
  window_->load(*handler_parts_.handlers);
}

ProgramParts::~ProgramParts() { end(); }

// Each part goes before what it uses: the handlers hold the program state and use the client
// and the services; the client's progress and waiting routines call the services; the services
// drive the window. The window calls the handlers only from its message loop, which has ended.
void ProgramParts::end() {
  handler_parts_.handlers.reset();
  handler_parts_.client.reset();
  services_.reset();
  window_.reset();
}

}  // namespace app
