#include "app/start_program.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>

#include "app/chinese_texts.h"
#include "app/exit_routines.h"
#include "app/program_parts.h"
#include "app/runtime_error_box.h"
#include "app/window_memory.h"
#include "text/runtime_error.h"

namespace app {

using text::set_runtime_error_reporter;

namespace {

// While QApplication connects to the display, Qt's own messages are held back: without a display
// it would print several English lines and abort. The program instead says so on one line and
// ends as a program that could not start.
void report_no_display(QtMsgType type, const QMessageLogContext& /*context*/,
                       const QString& /*message*/) {
  if (type != QtFatalMsg) return;
  std::fputs(
      "chengzhou-share: 无法打开图形显示，请在图形桌面中运行 / cannot open a display, run it "
      "from a graphical desktop\n",
      stderr);
  std::_Exit(255);
}

}  // namespace

int start_program(int argc, char** argv, ProgramMemory& memory, const MemoryFiles& files,
                  const HandlerFactory& make_handlers) {
  const QtMessageHandler default_handler = qInstallMessageHandler(&report_no_display);
  QApplication application(argc, argv);
  qInstallMessageHandler(default_handler);
  use_chinese_texts(application);
  // The desktop entry and icon are installed under the program's name.
  QGuiApplication::setDesktopFileName("chengzhou-share");
  QApplication::setWindowIcon(QIcon::fromTheme("chengzhou-share"));
  set_runtime_error_reporter(&report_runtime_error);
  ExitRoutines exit_routines;
  ProgramParts parts(memory, make_handlers);
  exit_routines.add([&parts] { parts.end(); });
  exit_routines.add([&memory, &files] { write_program_memory(files, memory); });
  QApplication::exec();
  keep_window(parts.window(), memory);
  exit_routines.run();
  return 0;
}

}  // namespace app
