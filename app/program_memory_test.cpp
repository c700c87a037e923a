/*
 * Tests the memory store from end to end: where its two files lie, that every remembered item
 * reads back as written, that the visited list stays bounded, and how damaged or unwritable files
 * are handled. Each test that reads or writes uses a fresh QTemporaryDir laid out by files_in, so
 * only that folder is touched. The store reports each trouble as one line on standard error, so
 * the tests capture that stream with gtest's CaptureStderr and either expect it empty or count its
 * lines.
 */
#include "app/program_memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <random>
#include <string>

#include "app/visited_threads.h"

namespace app {

namespace {

// Mirrors the layout memory_files gives under the XDG folders, with "config" and "state" as the
// two roots, so a test can make either root unwritable or put a file in its place.
MemoryFiles files_in(const QTemporaryDir& folder) {
  return {folder.filePath("config/chengzhou-share/chengzhou-share.ini"),
          folder.filePath("state/chengzhou-share/visited-threads")};
}

// Counts newline characters only, so two complaints that each end in a line break count as 2.
int lines_in(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The memory files go under XDG_CONFIG_HOME and XDG_STATE_HOME, or their defaults under HOME.
TEST(ProgramMemory, FilesLieInTheUsersXdgFolders) {
  // The variables belong to the whole process, so they are saved here and put back at the end for
  // the tests that follow.
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  const QByteArray state = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_CONFIG_HOME", "/c");
  qputenv("XDG_STATE_HOME", "/s");
  EXPECT_EQ(memory_files().settings, "/c/chengzhou-share/chengzhou-share.ini");
  EXPECT_EQ(memory_files().visited, "/s/chengzhou-share/visited-threads");
  // A relative value counts as unset, as does a missing one, so both files fall back to the
  // defaults under HOME.
  qputenv("XDG_CONFIG_HOME", "relative");
  qunsetenv("XDG_STATE_HOME");
  EXPECT_EQ(memory_files().settings,
            QDir::homePath() + "/.config/chengzhou-share/chengzhou-share.ini");
  EXPECT_EQ(memory_files().visited,
            QDir::homePath() + "/.local/state/chengzhou-share/visited-threads");
  qputenv("XDG_CONFIG_HOME", config);
  qputenv("XDG_STATE_HOME", state);
}

TEST(ProgramMemory, EveryRememberedItemComesBackAsWritten) {
  const QTemporaryDir folder;
  ProgramMemory written;
  // The explicit length keeps the zero byte and everything after it, which a C string would cut
  // off.
  written.window_geometry = QByteArray("\x01\xd9\xd0\xcb\x00\x03geometry", 14);
  written.list_columns = QByteArray("\x00\xff\x00\x00columns", 11);
  // Mixes non-ASCII characters with ones that mean something in INI syntax (=, quotes, ;,
  // brackets), so a round trip shows the value is quoted and escaped.
  written.last_keyword = QString::fromUtf8("源码 = \"json\" ; [x]");
  // Worked example: keywords 0 to 24 leave 24 down to 5, the cap of 20. Remembering 3 again puts
  // it first and drops 5, the oldest. That gives 3, then 24 down to 6: the front, second and back
  // checked below.
  for (int i = 0; i < 25; ++i) remember_keyword(written, QString::fromUtf8("关键字%1").arg(i));
  remember_keyword(written, QString::fromUtf8("关键字3"));
  written.forum_base_url = "http://forum.example:8080";
  written.visited.add("20817");
  written.visited.add("1");
  // One capture spans both the write and the read, so an empty result shows that neither
  // complained.
  testing::internal::CaptureStderr();
  write_program_memory(files_in(folder), written);
  const ProgramMemory read = read_program_memory(files_in(folder));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(read.window_geometry, written.window_geometry);
  EXPECT_EQ(read.list_columns, written.list_columns);
  EXPECT_EQ(read.last_keyword, written.last_keyword);
  ASSERT_EQ(read.keywords.size(), ProgramMemory::kMostKeywords);
  EXPECT_EQ(read.keywords.front(), QString::fromUtf8("关键字3"));
  EXPECT_EQ(read.keywords[1], QString::fromUtf8("关键字24"));
  EXPECT_EQ(read.keywords.back(), QString::fromUtf8("关键字6"));
  EXPECT_EQ(read.keywords.count(QString::fromUtf8("关键字3")), 1);
  EXPECT_EQ(read.forum_base_url, written.forum_base_url);
  // Ids come back one per line, in the order they were added.
  EXPECT_EQ(read.visited.written(), "20817\n1\n");
}

// The visited list keeps the latest 5,000 threads, a thread opened again being the latest.
TEST(ProgramMemory, VisitedThreadsNeverGrowBeyondTheLatestFiveThousand) {
  VisitedThreads visited;
  // With 6,000 ids and a cap of 5,000, ids 1 to 1000 are forgotten and 1001 to 6000 kept.
  for (int id = 1; id <= 6000; ++id) visited.add(std::to_string(id));
  EXPECT_EQ(visited.size(), VisitedThreads::kMostRemembered);
  EXPECT_FALSE(visited.contains("1000"));
  EXPECT_TRUE(visited.contains("1001"));
  // Opening 1001 again makes it the latest, so when 6001 is added the oldest is 1002 and that one
  // goes.
  visited.add("1001");
  visited.add("6001");
  EXPECT_TRUE(visited.contains("1001"));
  EXPECT_FALSE(visited.contains("1002"));
  EXPECT_EQ(visited.size(), VisitedThreads::kMostRemembered);
  visited.add("x1");
  visited.add("1234567890");
  EXPECT_EQ(visited.size(), VisitedThreads::kMostRemembered);

  // Reading accepts exactly the text written; each of the following is refused: one line more than
  // the cap, a last line without its line break, and a negative id.
  const std::optional<VisitedThreads> reread = VisitedThreads::read(visited.written());
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->written(), visited.written());
  EXPECT_FALSE(VisitedThreads::read(visited.written() + "7\n"));
  EXPECT_FALSE(VisitedThreads::read("1\n2"));
  EXPECT_FALSE(VisitedThreads::read("1\n-2\n"));
}

// A store that cannot be read, or holds what the program never writes, starts with defaults and
// one line on standard error; a damaged value leaves the others.
TEST(ProgramMemory, DamagedStoresStartWithDefaultsAndSaySoInOneLine) {
  // A fixed seed gives the same noise on every run.
  std::mt19937 random(7);
  QByteArray noise(4096, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  struct Case {
    const char* name;
    QByteArray settings;  // what the settings file holds; empty for a folder in its place
    QByteArray visited;   // the same for the visited threads
    // Lines expected on standard error: one for each damaged file.
    int lines;
  };
  const Case kCases[] = {
      {"random bytes", noise, noise, 2},
      {"folders in their place", {}, {}, 2},
      {"a value of another kind and a visited list too long",
       "[search]\nlast_keyword=@ByteArray(x)\nkeywords=a, b\n[forum]\nbase_url=ftp://x\n",
       QByteArray("1\n").repeated(5001), 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const QTemporaryDir folder;
    const MemoryFiles files = files_in(folder);
    for (const auto& [path, bytes] :
         {std::pair{files.settings, c.settings}, std::pair{files.visited, c.visited}}) {
      // For the folder case, a folder is made at the file's own path; otherwise only its parent is
      // made and the bytes are written in.
      ASSERT_TRUE(QDir().mkpath(bytes.isEmpty() ? path : QFileInfo(path).absolutePath()));
      if (bytes.isEmpty()) continue;
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
    testing::internal::CaptureStderr();
    ProgramMemory memory = read_program_memory(files);
    EXPECT_EQ(lines_in(testing::internal::GetCapturedStderr()), c.lines);
    EXPECT_TRUE(memory.last_keyword.isEmpty());
    EXPECT_TRUE(memory.forum_base_url.isEmpty());
    EXPECT_EQ(memory.visited.size(), 0u);
    // A folder in a file's place is left alone; anything else is written over.
    memory.visited.add("5");
    testing::internal::CaptureStderr();
    write_program_memory(files, memory);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // A folder in the visited file's place is still a folder; in every other case a file has
    // replaced the damaged one.
    EXPECT_EQ(QFileInfo(files.visited).isDir(), c.visited.isEmpty());
  }
}

// Folders the memory cannot be written to: the program starts as usual, and says once for each
// file at its end that what it remembered could not be kept.
TEST(ProgramMemory, UnwritableFoldersAreSaidOnceEachAndLeftAlone) {
  // Two ways to block the write: roots the owner may read and enter but not write to, or plain
  // files where the roots should be folders.
  for (const bool by_permission : {true, false}) {
    SCOPED_TRACE(by_permission ? "folders the user may not write to" : "files in their place");
    if (by_permission && geteuid() == 0) continue;  // root may write anywhere
    const QTemporaryDir folder;
    const MemoryFiles files = files_in(folder);
    for (const char* sub : {"config", "state"}) {
      if (by_permission) {
        ASSERT_TRUE(QDir().mkpath(folder.filePath(sub)));
        QFile::setPermissions(folder.filePath(sub), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
      } else {
        // Opening for writing creates an empty file at the folder's path, and the file closes when
        // it goes out of scope.
        QFile file(folder.filePath(sub));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      }
    }
    testing::internal::CaptureStderr();
    ProgramMemory memory = read_program_memory(files);
    // Reading with no files yields the defaults in silence; a missing file is not a complaint.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    memory.visited.add("5");
    testing::internal::CaptureStderr();
    write_program_memory(files, memory);
    // One line for each of the two files that could not be kept.
    EXPECT_EQ(lines_in(testing::internal::GetCapturedStderr()), 2);
    EXPECT_FALSE(QFile::exists(files.settings));
    EXPECT_FALSE(QFile::exists(files.visited));
    for (const char* sub : {"config", "state"}) {
      // Gives back write permission so that QTemporaryDir can delete the tree.
      QFile::setPermissions(folder.filePath(sub), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner);
    }
  }
}

}  // namespace

}  // namespace app
