#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <string>

namespace app {

namespace {

struct ProbeRun {
  std::string output;
  int exit_code;
  std::string errors;
};

ProbeRun run_probe(const char* mode, const QProcessEnvironment& environment =
                                         QProcessEnvironment::systemEnvironment()) {
  QProcess probe;
  probe.setProcessEnvironment(environment);
  probe.start(APP_TEST_PROBE, {mode});
  const bool finished = probe.waitForFinished(30000);
  EXPECT_TRUE(finished) << mode;
  EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << mode;
  return {probe.readAllStandardOutput().toStdString(), probe.exitCode(),
          probe.readAllStandardError().toStdString()};
}

// The parts end after the message loop, each before what it uses: the handlers with their
// state, in the order the program built it, then the client whose routines call the window's
// services, then the window.
constexpr char kEnd[] =
    "handlers destroyed\n"
    "listing page text freed\n"
    "page regex freed\n"
    "search page text freed\n"
    "client released\n"
    "window destroyed\n"
    "start_program returned 0\n";

const std::string kLifecycle = std::string(
                                   "handlers made\n"
                                   "creation event, window shown\n"
                                   "message loop, window shown\n") +
                               kEnd;

TEST(StartProgram, RunsThroughItsLifeAndEndsItsPartsOnceAfterTheLoopInOrder) {
  struct Case {
    const char* mode;
    std::string output;
    int exit_code;
  };
  const Case kCases[] = {
      {"lifecycle", kLifecycle, 0},
      // Closing cancels the load; the window closes once the handler has ended, and the
      // program ends as usual.
      {"close-during-load",
       std::string("handlers made\n"
                   "creation event, window shown\n"
                   "message loop, window shown\n"
                   "close held\n"
                   "page loaded, 0 bytes, window shown\n") +
           kEnd,
       0},
      // A runtime error ends the process from its box: no exit routine runs.
      {"runtime-error",
       "handlers made\n"
       "creation event, window shown\n"
       "box 错误, error icon, OK button:\n"
       "运行时出错!\n\n错误代码：4\n\n错误信息：数组成员引用下标必须大于等于1\n\n",
       255},
      {"load-failure",
       "box 错误, error icon, OK button:\n"
       "运行时出错!\n\n错误信息：载入启动窗口失败\n\n",
       255},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    const ProbeRun run = run_probe(c.mode);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.exit_code, c.exit_code);
  }
}

// Damaged memory files are no reason to stop: the program runs its life through with the
// defaults, says so in a line for each file, ends with status 0 and leaves its memory behind
// where it could be written. Folders it cannot write to are said at the end, once each.
TEST(StartProgram, DamagedMemoryStartsWithDefaultsAndEndsAsUsual) {
  enum class Damage { kRandomBytes, kFoldersInPlace, kUnwritable };
  struct Case {
    const char* name;
    Damage damage;
    const char* said;  // what each of the two lines starts with
    bool files_written;
  };
  const Case kCases[] = {
      {"random bytes", Damage::kRandomBytes, "无法读取", true},
      {"folders in the files' places", Damage::kFoldersInPlace, "无法读取", false},
      // A file where a folder should be refuses writing even to root.
      {"folders that cannot be written", Damage::kUnwritable, "无法保存", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const QTemporaryDir folder;
    const QString settings = folder.filePath("config/chengzhou-share/chengzhou-share.ini");
    const QString visited = folder.filePath("state/chengzhou-share/visited-threads");
    for (const QString& path : {settings, visited}) {
      if (c.damage == Damage::kFoldersInPlace) {
        ASSERT_TRUE(QDir().mkpath(path));
        continue;
      }
      const QString parent = QFileInfo(path).absolutePath();
      QFile file(c.damage == Damage::kUnwritable ? parent : path);
      ASSERT_TRUE(QDir().mkpath(QFileInfo(file.fileName()).absolutePath()));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray("\x00\xff[\x81\n=\x7f\xfe\n", 9).repeated(100));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
    environment.insert("XDG_STATE_HOME", folder.filePath("state"));
    const ProbeRun run = run_probe("lifecycle", environment);
    EXPECT_EQ(run.output, kLifecycle);
    EXPECT_EQ(run.exit_code, 0);
    // Qt may add lines of its own about the environment, such as a missing XDG_RUNTIME_DIR.
    const QString said = QString::fromUtf8(c.said);
    const QString errors = QString::fromStdString(run.errors);
    EXPECT_EQ(errors.count('\n' + said) + (errors.startsWith(said) ? 1 : 0), 2) << run.errors;
    EXPECT_EQ(QFileInfo(settings).isFile(), c.files_written);
    EXPECT_EQ(QFileInfo(visited).isFile(), c.files_written);
  }
}

// The window is closed in the middle of a page that takes 8 s: the program is gone within 1 s.
TEST(StartProgram, ClosingDuringALoadEndsTheProgramWithinASecond) {
  QProcess probe;
  probe.start(APP_TEST_PROBE, {"close-during-load"});
  QByteArray output;
  while (!output.contains("close held") && probe.waitForReadyRead(30000)) {
    output += probe.readAllStandardOutput();
  }
  ASSERT_TRUE(output.contains("close held")) << output.toStdString();
  QElapsedTimer since_close;
  since_close.start();
  ASSERT_TRUE(probe.waitForFinished(5000));
  EXPECT_LT(since_close.elapsed(), 1000);
  EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(probe.exitCode(), 0);
}

}  // namespace

}  // namespace app
