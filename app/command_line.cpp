#include "app/command_line.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include "text/text_primitives.h"

namespace app {

namespace {

constexpr std::string_view kForumOption = "--forum";

bool is_host_label(std::string_view label) {
  return !label.empty() && label.front() != '-' && label.back() != '-' &&
         std::all_of(label.begin(), label.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
         });
}

// A name such as forum.example.com or an IPv4 address. Bracketed IPv6 addresses are not taken:
// the address goes into the patterns that read the pages, where brackets would mean a class.
bool is_host(std::string_view host) {
  for (;;) {
    const size_t dot = host.find('.');
    if (!is_host_label(host.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    host.remove_prefix(dot + 1);
  }
}

// A path segment is the address of a folder on the forum's host; it goes into the patterns that
// read the pages (escaped) and into every request, so it keeps to characters that need no
// encoding in either.
bool is_path_segment(std::string_view segment) {
  return !segment.empty() && segment != "." && segment != ".." &&
         std::all_of(segment.begin(), segment.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '.' || c == '_' || c == '~';
         });
}

bool is_path(std::string_view path) {
  while (!path.empty()) {
    if (path.front() != '/') return false;
    path.remove_prefix(1);
    const size_t next = path.find('/');
    if (!is_path_segment(path.substr(0, next))) return false;
    path.remove_prefix(next == std::string_view::npos ? path.size() : next);
  }
  return true;
}

// Qt's own options, read by QApplication: those followed by a value, then those without.
constexpr std::string_view kQtOptionsWithValue[] = {"-platform",        "-platformpluginpath",
                                                    "-platformtheme",   "-plugin",
                                                    "-qwindowgeometry", "-qwindowicon",
                                                    "-qwindowtitle",    "-style",
                                                    "-stylesheet",      "-session",
                                                    "-display",         "-geometry"};
constexpr std::string_view kQtFlags[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

bool is_port(std::string_view port) {
  const std::optional<int32_t> value = text::whole_text_to_integer(port);
  return value && *value >= 1 && *value <= 65535;
}

// The value as the refusal quotes it: control characters would break the one line.
std::string printable(std::string_view value) {
  std::string shown(value);
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return (c >= 0 && c < 0x20) || c == 0x7f; }, '?');
  return shown;
}

CommandLine refusal(std::string reason, bool with_usage = false) {
  return {.action = CommandLine::Action::kRefuse,
          .forum_base_url = {},
          .refusal = "chengzhou-share: " + reason,
          .with_usage = with_usage};
}

// %s is the build's default forum.
constexpr char kHelp[] =
    "用法：chengzhou-share [--forum 地址]\n"
    "浏览并搜索澄舟论坛源码分享版块。\n"
    "\n"
    "  --forum 地址  本次运行读取的论坛，形如 http(s)://主机[:端口][/路径]，不给出时为 %s\n"
    "  --help        显示本说明后退出\n"
    "  --version     显示版本后退出\n";

}  // namespace

std::optional<std::string> normalized_forum_address(std::string_view address) {
  std::string url(address);
  // Scheme and host are case-insensitive and the pages write them in lower case; a path is not.
  const size_t host_start = url.find("://");
  const size_t path_start =
      host_start == std::string::npos ? std::string::npos : url.find('/', host_start + 3);
  std::transform(
      url.begin(), path_start == std::string::npos ? url.end() : url.begin() + path_start,
      url.begin(),
      [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  std::string_view rest = url;
  if (rest.ends_with('/')) rest.remove_suffix(1);
  const size_t scheme_end = rest.find("://");
  if (scheme_end == std::string_view::npos) return std::nullopt;
  const std::string_view scheme = rest.substr(0, scheme_end);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string_view authority = rest.substr(scheme_end + 3);
  const size_t slash = authority.find('/');
  if (slash != std::string_view::npos) {
    if (!is_path(authority.substr(slash))) return std::nullopt;
    authority = authority.substr(0, slash);
  }
  const size_t colon = authority.find(':');
  if (!is_host(authority.substr(0, colon))) return std::nullopt;
  if (colon != std::string_view::npos && !is_port(authority.substr(colon + 1))) {
    return std::nullopt;
  }
  return std::string(rest);
}

CommandLine parse_command_line(const std::vector<std::string_view>& arguments) {
  CommandLine command_line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    std::optional<std::string_view> address;
    if (argument == kForumOption) {
      if (i + 1 == arguments.size()) {
        return refusal("--forum 后缺少论坛地址 / --forum needs an address");
      }
      address = arguments[++i];
    } else if (argument.starts_with(kForumOption) && argument[kForumOption.size()] == '=') {
      address = argument.substr(kForumOption.size() + 1);
    } else if (argument == "--help" || argument == "-h") {
      command_line.action = CommandLine::Action::kPrintHelp;
    } else if (argument == "--version") {
      command_line.action = CommandLine::Action::kPrintVersion;
    } else if (std::find(std::begin(kQtOptionsWithValue), std::end(kQtOptionsWithValue),
                         argument) != std::end(kQtOptionsWithValue)) {
      ++i;
    } else if (std::find(std::begin(kQtFlags), std::end(kQtFlags), argument) ==
               std::end(kQtFlags)) {
      const std::string named = printable(argument);
      return argument.starts_with('-')
                 ? refusal("未知选项“" + named + "” / unknown option \"" + named + "\"", true)
                 : refusal("多余的参数“" + named + "” / unexpected argument \"" + named + "\"",
                           true);
    }
    if (!address) continue;
    std::optional<std::string> base_url = normalized_forum_address(*address);
    if (!base_url) {
      return refusal("论坛地址无效：“" + printable(*address) +
                     "”，应为 http(s)://主机[:端口][/路径] / invalid forum address \"" +
                     printable(*address) + "\", expected http(s)://host[:port][/path]");
    }
    command_line.forum_base_url = std::move(*base_url);
  }
  return command_line;
}

std::optional<int> answer_without_window(const CommandLine& command_line) {
  switch (command_line.action) {
    case CommandLine::Action::kRun:
      return std::nullopt;
    case CommandLine::Action::kPrintHelp:
      std::printf(kHelp, FORUM_BASE_URL);
      return 0;
    case CommandLine::Action::kPrintVersion:
      std::fputs("chengzhou-share " PROGRAM_VERSION "\n", stdout);
      return 0;
    case CommandLine::Action::kRefuse:
      std::fprintf(stderr, "%s\n", command_line.refusal.c_str());
      if (command_line.with_usage) std::fprintf(stderr, kHelp, FORUM_BASE_URL);
      return 2;
  }
  return std::nullopt;
}

}  // namespace app
