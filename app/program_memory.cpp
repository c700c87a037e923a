/*
 * Loads and saves what the program remembers between runs: window and column layout, search
 * keywords, the forum address and the visited threads. Reading checks each setting's type and
 * size, keeps only the values that pass and reports damage on stderr instead of failing. A file
 * that exists but cannot be read clears its writable flag, and write_program_memory consults the
 * flags that read_program_memory sets, so that file is not overwritten. Settings go in an INI file
 * under the XDG config folder and visited threads under the XDG state folder.
 */
#include "app/program_memory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <cstdio>
#include <optional>

#include "app/command_line.h"

namespace app {

namespace {

constexpr char kProgramFolder[] = "chengzhou-share";
// Far more than this program writes: a geometry or a header state is under a kilobyte, a
// visited thread a line of at most ten bytes.
constexpr qsizetype kLongestSetting = 64 * 1024;
constexpr qsizetype kLongestKeyword = 1000;
// Ten bytes per remembered line, matching the line bound above; a larger file is refused whole
// rather than cut short.
constexpr qint64 kLargestVisitedFile = 10 * VisitedThreads::kMostRemembered;

constexpr char kGeometryKey[] = "window/geometry";
constexpr char kColumnsKey[] = "list/columns";
constexpr char kLastKeywordKey[] = "search/last_keyword";
constexpr char kKeywordsKey[] = "search/keywords";
constexpr char kForumKey[] = "forum/base_url";

void say(const QString& line) { std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData()); }

// An unset or relative variable is ignored, so with XDG_CONFIG_HOME unset the result is the home
// folder plus "/.config".
QString folder_from(const char* variable, const QString& under_home) {
  const QString chosen = qEnvironmentVariable(variable);
  if (QDir::isAbsolutePath(chosen)) return chosen;
  return QDir::homePath() + '/' + under_home;
}

// A file that exists but is no regular file, or that this user may not read.
bool is_unreadable(const QString& path) {
  const QFileInfo file(path);
  return file.exists() && (!file.isFile() || !file.isReadable());
}

// Non-string values, blank or whitespace-only strings, and strings over kLongestKeyword characters
// all fail.
bool is_keyword(const QVariant& value) {
  return value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty() &&
         value.toString().size() <= kLongestKeyword;
}

// Reads the settings into memory; false when any of it was damaged.
bool read_settings(const QString& path, ProgramMemory& memory) {
  const QSettings settings(path, QSettings::IniFormat);
  // The file is read on the first question asked of it, and its status known after that.
  static_cast<void>(settings.allKeys());
  if (settings.status() != QSettings::NoError) return false;
  bool whole = true;
  // A missing key yields an empty optional, which leaves the default in place and does not count
  // as damage; only a present but unfit value clears whole.
  const auto value_of = [&settings](const char* key) -> std::optional<QVariant> {
    if (!settings.contains(key)) return {};
    return settings.value(key);
  };
  // Each pair points at the memory field that receives the bytes, so one loop checks both byte
  // settings.
  for (const auto& [key, bytes] : {std::pair{kGeometryKey, &memory.window_geometry},
                                   std::pair{kColumnsKey, &memory.list_columns}}) {
    if (const auto value = value_of(key)) {
      const bool fits = value->typeId() == QMetaType::QByteArray &&
                        value->toByteArray().size() <= kLongestSetting;
      if (fits) *bytes = value->toByteArray();
      whole = whole && fits;
    }
  }
  if (const auto value = value_of(kLastKeywordKey)) {
    const bool fits =
        value->typeId() == QMetaType::QString && value->toString().size() <= kLongestKeyword;
    if (fits) memory.last_keyword = value->toString();
    whole = whole && fits;
  }
  if (const auto value = value_of(kKeywordsKey)) {
    // A list of one keyword reads back as a string.
    const QVariantList keywords =
        value->typeId() == QMetaType::QString ? QVariantList{*value} : value->toList();
    // The list is all or nothing: too many entries, a wrong container type or one bad keyword
    // drops every keyword in it.
    bool fits =
        keywords.size() <= ProgramMemory::kMostKeywords &&
        (value->typeId() == QMetaType::QString || value->typeId() == QMetaType::QStringList ||
         value->typeId() == QMetaType::QVariantList);
    for (const QVariant& keyword : keywords) fits = fits && is_keyword(keyword);
    if (fits) {
      for (const QVariant& keyword : keywords) memory.keywords.push_back(keyword.toString());
    }
    whole = whole && fits;
  }
  // A value that is not a string, or that normalized_forum_address rejects, leaves the address
  // untouched and marks the settings as damaged.
  if (const auto value = value_of(kForumKey)) {
    const std::optional<std::string> address =
        value->typeId() == QMetaType::QString
            ? normalized_forum_address(value->toString().toStdString())
            : std::nullopt;
    if (address) memory.forum_base_url = QString::fromStdString(*address);
    whole = whole && address.has_value();
  }
  return whole;
}

std::optional<VisitedThreads> read_visited(const QString& path) {
  QFile file(path);
  if (!file.exists()) return VisitedThreads();
  // The size is checked before reading, and the read is capped at the same bound in case the file
  // grows meanwhile.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestVisitedFile) return {};
  return VisitedThreads::read(file.read(kLargestVisitedFile).toStdString());
}

bool write_settings(const QString& path, const ProgramMemory& memory) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  // Everything is written anew: a damaged file's status would stay with the settings object.
  if (QFile::exists(path) && !QFile::remove(path)) return false;
  QSettings settings(path, QSettings::IniFormat);
  settings.setValue(kGeometryKey, memory.window_geometry);
  settings.setValue(kColumnsKey, memory.list_columns);
  settings.setValue(kLastKeywordKey, memory.last_keyword);
  settings.setValue(kKeywordsKey, memory.keywords);
  // An empty address is left out, so a later read finds no key and does not count it as damage.
  if (!memory.forum_base_url.isEmpty()) settings.setValue(kForumKey, memory.forum_base_url);
  settings.sync();
  return settings.status() == QSettings::NoError;
}

bool write_visited(const QString& path, const VisitedThreads& visited) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  // QSaveFile replaces the file only on commit, so a failed write leaves the previous record in
  // place.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const std::string written = visited.written();
  return file.write(written.data(), static_cast<qint64>(written.size())) ==
             static_cast<qint64>(written.size()) &&
         file.commit();
}

}  // namespace

// Moves the keyword to the front, dropping any earlier copy, then trims to kMostKeywords;
// remembering b in [a, b, c] gives [b, a, c].
void remember_keyword(ProgramMemory& memory, const QString& keyword) {
  memory.keywords.removeAll(keyword);
  memory.keywords.prepend(keyword);
  while (memory.keywords.size() > ProgramMemory::kMostKeywords) memory.keywords.removeLast();
}

MemoryFiles memory_files() {
  const QString folder = QString::fromLatin1(kProgramFolder);
  return {folder_from("XDG_CONFIG_HOME", ".config") + '/' + folder + '/' + folder + ".ini",
          folder_from("XDG_STATE_HOME", ".local/state") + '/' + folder + "/visited-threads"};
}

ProgramMemory read_program_memory(const MemoryFiles& files) {
  ProgramMemory memory;
  // A missing file is not unreadable, so a first run can still write both files later.
  memory.settings_writable = !is_unreadable(files.settings);
  // The short-circuit skips opening an unreadable file; either way the same message is printed and
  // reading goes on.
  if (!memory.settings_writable || !read_settings(files.settings, memory)) {
    say(QStringLiteral("无法读取设置，已略过其中损坏的部分：") + files.settings);
  }
  memory.visited_writable = !is_unreadable(files.visited);
  const std::optional<VisitedThreads> visited =
      memory.visited_writable ? read_visited(files.visited) : std::nullopt;
  if (visited) {
    memory.visited = *visited;
  } else {
    say(QStringLiteral("无法读取已访问帖子的记录，从空记录开始：") + files.visited);
  }
  return memory;
}

// Each file is written only when its flag allows it; failures are reported on stderr, not returned
// to the caller.
void write_program_memory(const MemoryFiles& files, const ProgramMemory& memory) {
  if (memory.settings_writable && !write_settings(files.settings, memory)) {
    say(QStringLiteral("无法保存设置：") + files.settings);
  }
  if (memory.visited_writable && !write_visited(files.visited, memory.visited)) {
    say(QStringLiteral("无法保存已访问帖子的记录：") + files.visited);
  }
}

}  // namespace app
