#include "app/start_program.h"

#include <QApplication>
#include <QIcon>

#include "app/chinese_texts.h"
#include "app/exit_routines.h"
#include "app/main_window.h"
#include "app/qt_window_services.h"
#include "app/runtime_error_box.h"
#include "text/runtime_error.h"

namespace {

// Frees the program state in the order it was built: the listing page text, then page_regex,
// then the search page text (members go in reverse order of declaration).
void release_globals(std::unique_ptr<ProgramState>& state) {
  Text().swap(state->listing_page_text);
  state.reset();
}

void run_main_window(ProgramState& state, const HandlerFactory& make_handlers) {
  MainWindow window;
  QtWindowServices services(window);
  const std::unique_ptr<WindowEventHandlers> handlers = make_handlers(state, services);
  window.load(*handlers);
  QApplication::exec();
}

}  // namespace

int start_program(int argc, char** argv, const HandlerFactory& make_handlers) {
  QApplication application(argc, argv);
  use_chinese_texts(application);
  // The desktop entry and icon are installed under the program's name.
  QGuiApplication::setDesktopFileName("chengzhou-share");
  QApplication::setWindowIcon(QIcon::fromTheme("chengzhou-share"));
  set_runtime_error_reporter(&report_runtime_error);
  ExitRoutines exit_routines;
  auto state = std::make_unique<ProgramState>();
  exit_routines.add([&state] { release_globals(state); });
  run_main_window(*state, make_handlers);
  exit_routines.run();
  return 0;
}
