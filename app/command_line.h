#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// What the program's arguments ask for. Every text here is UTF-8.
struct CommandLine {
  enum class Action { kRun, kPrintHelp, kPrintVersion, kRefuse };
  Action action = Action::kRun;
  // The forum's base address given with --forum, normalised; empty for the build's default.
  std::string forum_base_url;
  // For kRefuse: the one-line reason, in Chinese and English, without a line feed.
  std::string refusal;
  // For kRefuse: whether the usage follows the reason (an argument the program does not know).
  bool with_usage = false;
};

// Reads --forum URL (or --forum=URL), --help and --version out of the arguments after the
// program's name. Qt's own options (-platform NAME, -style NAME, -reverse, ...) are left to Qt;
// any other option or argument is refused.
CommandLine parse_command_line(const std::vector<std::string_view>& arguments);

// "scheme://host[:port][/path]" with an optional trailing slash, scheme http or https, host a
// name or an IPv4 address, port 1-65535, the path made of segments of letters, digits and
// "-._~" (a forum installed under /bbs, say). Returns it with scheme and host in lower case and
// the trailing slash dropped, or nothing when the address has any other form (a query, a user,
// spaces, an empty or "." segment, ...).
[[nodiscard]] std::optional<std::string> normalized_forum_address(std::string_view address);

// Answers what needs no window: prints the help or the version on standard output (status 0)
// or the refusal on standard error (status 2). Returns nothing when the window is to be shown.
[[nodiscard]] std::optional<int> answer_without_window(const CommandLine& command_line);

}  // namespace app
