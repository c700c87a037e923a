#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "app/visited_threads.h"

namespace app {

// What the program remembers from one run to the next.
struct ProgramMemory {
  static constexpr qsizetype kMostKeywords = 20;

  QByteArray window_geometry;  // as QWidget::saveGeometry gives it
  QByteArray list_columns;     // as ReportList::saved_columns gives it
  QString last_keyword;        // what the keyword box held
  QStringList keywords;        // searched for, the latest first, at most kMostKeywords
  QString forum_base_url;      // the forum last chosen with --forum, normalised; empty for none
  VisitedThreads visited;
  // False for a file that exists but could not be read (a folder in its place, a file this
  // user may not read): it is left alone.
  bool settings_writable = true;
  bool visited_writable = true;
};

// Makes keyword the latest searched for, once in the list, forgetting the oldest beyond
// kMostKeywords.
void remember_keyword(ProgramMemory& memory, const QString& keyword);

// Where the memory is kept: the settings (an INI file) under the user's configuration folder,
// the visited threads under the state folder, each in a folder named after the program.
struct MemoryFiles {
  QString settings;
  QString visited;
};
// From XDG_CONFIG_HOME and XDG_STATE_HOME, or the XDG defaults under HOME when those are unset
// or not absolute paths.
MemoryFiles memory_files();

// Reads the memory. A file that is missing gives its defaults; one that cannot be read or holds
// what this program never writes gives its defaults too (a damaged value alone is left out)
// and one line on standard error.
ProgramMemory read_program_memory(const MemoryFiles& files);

// Writes the memory, creating the folders, except a file that could not be read. A file that
// cannot be written is left as it was and said in one line on standard error.
void write_program_memory(const MemoryFiles& files, const ProgramMemory& memory);

}  // namespace app
