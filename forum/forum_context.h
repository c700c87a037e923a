#pragma once

#include "forum/program_state.h"
#include "web/internet_client.h"
#include "window/window_services.h"

namespace forum {

// What a window handler works with: the shared program state, the window, and the client
// that fetches the forum's pages.
struct ForumContext {
  ProgramState& state;
  window::WindowServices& window;
  web::InternetClient& internet;
};

}  // namespace forum
