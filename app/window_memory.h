#pragma once

#include <QStringList>

#include "app/main_window.h"
#include "app/program_memory.h"

namespace app {

// The main window as the program left it in an earlier run: its size and place, the list's
// columns, the keyword box's text and the keywords it offers. Call before the window loads.
// Remembered values the window cannot take (a damaged store) leave it as it opens by default.
void recall_window(MainWindow& window, const ProgramMemory& memory);

// What of the window is remembered for the next run, taken as it stands now.
void keep_window(const MainWindow& window, ProgramMemory& memory);

// The keywords the keyword box offers as completions while the user types, latest first.
void offer_keywords(MainWindow& window, const QStringList& keywords);

}  // namespace app
