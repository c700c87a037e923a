#pragma once

#include "forum/forum_site.h"
#include "forum/program_state.h"
#include "web/internet_client.h"
#include "window/window_services.h"

namespace forum {

// What a window handler works with: the forum it reads, the shared program state, the window,
// and the client that fetches the forum's pages.
struct ForumContext {
  const Site& site;
  ProgramState& state;
  window::WindowServices& window;
  web::InternetClient& internet;
};

}  // namespace forum
