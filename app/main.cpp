#include <memory>

#include "app/start_program.h"
#include "forum/forum_event_handlers.h"
#include "web/body_memory.h"
#include "web/curl_internet_client.h"

int main(int argc, char** argv) {
  keep_body_memory_warm();
  // One client for the whole run, so that the forum's cookies, its open connection and its TLS
  // session last from request to request.
  CurlInternetClient internet;
  return start_program(argc, argv, [&internet](ProgramState& state, WindowServices& window) {
    internet.set_waiting_routine([&window] { window.wait_a_moment(); });
    return std::make_unique<ForumEventHandlers>(ForumContext{state, window, internet});
  });
}
