#include <memory>
#include <string_view>
#include <vector>

#include "app/allocator_policy.h"
#include "app/command_line.h"
#include "app/program_memory.h"
#include "app/start_program.h"
#include "forum/forum_event_handlers.h"
#include "forum/forum_site.h"
#include "web/curl_internet_client.h"

using app::answer_without_window;
using app::CommandLine;
using app::HandlerParts;
using app::keep_large_buffers_in_heap;
using app::memory_files;
using app::MemoryFiles;
using app::parse_command_line;
using app::ProgramMemory;
using app::read_program_memory;
using app::start_program;
using forum::ForumEventHandlers;
using forum::Site;
using web::CurlInternetClient;
using window::WindowServices;

int main(int argc, char** argv) {
  const CommandLine command_line = parse_command_line({argv + 1, argv + argc});
  if (const std::optional<int> status = answer_without_window(command_line)) return *status;
  const MemoryFiles files = memory_files();
  ProgramMemory memory = read_program_memory(files);
  // The forum chosen on the command line is remembered for a run that names none.
  if (!command_line.forum_base_url.empty()) {
    memory.forum_base_url = QString::fromStdString(command_line.forum_base_url);
  }
  // The address is plain ASCII, so it is the same text in GBK.
  const Site site(memory.forum_base_url.isEmpty() ? FORUM_BASE_URL
                                                  : memory.forum_base_url.toStdString());
  keep_large_buffers_in_heap();
  return start_program(argc, argv, memory, files, [&site](WindowServices& window) {
    // One client for the whole run, so that the forum's cookies, its open connection and its TLS
    // session last from request to request.
    auto internet = std::make_shared<CurlInternetClient>();
    internet->set_progress_routine([&window](uint64_t received, std::optional<uint64_t> expected) {
      window.show_download_progress(received, expected);
    });
    internet->set_waiting_routine([&window] { return window.wait_a_moment(); });
    auto handlers = std::make_unique<ForumEventHandlers>(site, window, *internet);
    return HandlerParts{.client = std::move(internet), .handlers = std::move(handlers)};
  });
}
