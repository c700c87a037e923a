#include "app/command_line.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace app {

namespace {

TEST(CommandLine, ForumAddressIsSchemeHostPortAndAPlainPath) {
  struct Case {
    const char* address;
    const char* want;  // nullptr: refused
  };
  const Case kCases[] = {
      {"http://127.0.0.1:8098", "http://127.0.0.1:8098"},
      {"http://127.0.0.1:8098/", "http://127.0.0.1:8098"},
      {"https://bbs.example.com", "https://bbs.example.com"},
      {"HTTPS://BBS.Example.COM:443/", "https://bbs.example.com:443"},
      {"http://localhost:65535", "http://localhost:65535"},
      {"http://my-forum.cn", "http://my-forum.cn"},
      {"127.0.0.1:8098", nullptr},  // no scheme
      {"bbs.example.com", nullptr},
      {"ftp://bbs.example.com", nullptr},
      {"http:/bbs.example.com", nullptr},
      {"", nullptr},
      {"http://bbs.example.com/bbs", "http://bbs.example.com/bbs"},  // installed under a path
      {"http://bbs.example.com/forum/", "http://bbs.example.com/forum"},
      {"HTTP://BBS.Example.COM:81/Forum/v2.1_x~y/", "http://bbs.example.com:81/Forum/v2.1_x~y"},
      {"http://bbs.example.com//", nullptr},
      {"http://bbs.example.com/a//b", nullptr},
      {"http://bbs.example.com/a/../b", nullptr},
      {"http://bbs.example.com/./b", nullptr},
      {"http://bbs.example.com/a b", nullptr},
      {"http://bbs.example.com/%7Ebbs", nullptr},
      {"http://bbs.example.com/bbs/(x)", nullptr},
      {"http://bbs.example.com/论坛", nullptr},
      {"http://bbs.example.com?page=2", nullptr},
      {"http://bbs.example.com#top", nullptr},
      {"http://bbs example.com", nullptr},  // spaces
      {" http://bbs.example.com", nullptr},
      {"http://bbs.example.com ", nullptr},
      {"http://user:secret@bbs.example.com", nullptr},  // a user and password
      {"http://user@bbs.example.com", nullptr},
      {"http://", nullptr},  // no host
      {"http://:8098", nullptr},
      {"http://bbs..example.com", nullptr},
      {"http://.example.com", nullptr},
      {"http://-bbs.example.com", nullptr},
      {"http://bbs_1.example.com", nullptr},
      {"http://[::1]:8098", nullptr},
      {"http://论坛.example.com", nullptr},
      {"http://bbs.example.com:", nullptr},  // a bad port
      {"http://bbs.example.com:0", nullptr},
      {"http://bbs.example.com:65536", nullptr},
      {"http://bbs.example.com:+80", nullptr},
      {"http://bbs.example.com:80:81", nullptr},
      {"http://bbs.example.com:http", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.address);
    const std::optional<std::string> got = normalized_forum_address(c.address);
    if (c.want == nullptr) {
      EXPECT_FALSE(got.has_value()) << *got;
    } else {
      EXPECT_EQ(got.value_or("refused"), c.want);
    }
  }
}

TEST(CommandLine, OptionsChooseTheActionAndTheForum) {
  using Action = CommandLine::Action;
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    const char* forum;
  };
  const Case kCases[] = {
      {{}, Action::kRun, ""},
      {{"--forum", "http://bbs.example.com/"}, Action::kRun, "http://bbs.example.com"},
      {{"--forum=http://bbs.example.com:81"}, Action::kRun, "http://bbs.example.com:81"},
      // Qt's own options are left for Qt.
      {{"-platform", "offscreen", "--forum", "http://a.cn"}, Action::kRun, "http://a.cn"},
      {{"--forum", "http://a.cn", "--forum", "http://b.cn"}, Action::kRun, "http://b.cn"},
      {{"--help"}, Action::kPrintHelp, ""},
      {{"-h"}, Action::kPrintHelp, ""},
      {{"--version"}, Action::kPrintVersion, ""},
      {{"-style", "fusion", "-reverse", "--forum=http://a.cn/bbs"},
       Action::kRun,
       "http://a.cn/bbs"},
      {{"--forum", "bbs.example.com", "--help"}, Action::kRefuse, ""},
      {{"--fourm", "http://a.cn"}, Action::kRefuse, ""},  // an option the program does not know
      {{"-v"}, Action::kRefuse, ""},
      {{"http://a.cn"}, Action::kRefuse, ""},  // an argument of no option
      {{"--forum"}, Action::kRefuse, ""},
      {{"--forum="}, Action::kRefuse, ""},
  };
  for (const Case& c : kCases) {
    const CommandLine got = parse_command_line(c.arguments);
    EXPECT_EQ(got.action, c.action) << testing::PrintToString(c.arguments);
    EXPECT_EQ(got.forum_base_url, c.forum) << testing::PrintToString(c.arguments);
  }
}

struct ProgramRun {
  int exit_code;
  QString output;
  QString errors;
};

ProgramRun run_program(const QStringList& arguments) {
  QProcess program;
  // No display: a run that got as far as the window would fail differently.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("DISPLAY");
  environment.remove("WAYLAND_DISPLAY");
  environment.insert("QT_QPA_PLATFORM", "xcb");
  program.setProcessEnvironment(environment);
  program.start(PROGRAM, arguments);
  EXPECT_TRUE(program.waitForFinished(30000));
  return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
          QString::fromUtf8(program.readAllStandardError())};
}

TEST(CommandLine, MalformedForumEndsTheProgramWithStatusTwoAndOneBilingualLine) {
  const char* const kMalformed[] = {
      "bbs.example.com",          "ftp://bbs.example.com",      "http://bbs.example.com/x?y",
      "http://bbs example.com",   "http://u:p@bbs.example.com", "http://bbs.example.com:99999",
      "http://a.cn\nsecond line",
  };
  for (const char* address : kMalformed) {
    SCOPED_TRACE(address);
    const ProgramRun run = run_program({"--forum", address});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.endsWith('\n'));
    EXPECT_TRUE(run.errors.contains(QString::fromUtf8("论坛地址无效")));
    EXPECT_TRUE(run.errors.contains("invalid forum address"));
  }
  const ProgramRun missing = run_program({"--forum"});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.errors, QString::fromUtf8("chengzhou-share: --forum 后缺少论坛地址 / "
                                              "--forum needs an address\n"));
}

// An argument the program does not know is named on one line, in Chinese and English, and the
// usage follows; no window opens.
TEST(CommandLine, UnknownOptionOrStrayArgumentIsNamedWithTheUsage) {
  struct Case {
    QStringList arguments;
    const char* want_line;
  };
  const Case kCases[] = {
      {{"--fourm", "http://a.cn"},
       "chengzhou-share: 未知选项“--fourm” / unknown option \"--fourm\"\n"},
      {{"--forum", "http://a.cn", "page2"},
       "chengzhou-share: 多余的参数“page2” / unexpected argument \"page2\"\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ProgramRun run = run_program(c.arguments);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.errors.startsWith(QString::fromUtf8(c.want_line) +
                                      QString::fromUtf8("用法：chengzhou-share [--forum 地址]\n")))
        << run.errors.toStdString();
  }
}

// Without a display the program says so on one line, in Chinese and English, and ends with the
// status of a program that could not start, instead of Qt's abort.
TEST(CommandLine, NoDisplayIsOneBilingualLineAndStatus255) {
  const ProgramRun run = run_program({"--forum", "http://127.0.0.1:9"});
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.startsWith(QString::fromUtf8("chengzhou-share: 无法打开图形显示")))
      << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains("cannot open a display"));
}

TEST(CommandLine, HelpAndVersionPrintWithoutAWindow) {
  const ProgramRun version = run_program({"--forum", "https://bbs.example.com/", "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output, "chengzhou-share " PROGRAM_VERSION "\n");
  EXPECT_EQ(version.errors, "");
  const ProgramRun help = run_program({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.output.startsWith(QString::fromUtf8("用法：chengzhou-share [--forum 地址]\n")));
  EXPECT_TRUE(help.output.contains("--version"));
}

}  // namespace

}  // namespace app
