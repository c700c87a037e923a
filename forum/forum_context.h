#pragma once

#include "app/window_services.h"
#include "forum/program_state.h"
#include "web/internet_client.h"

// What a window handler works with: the shared program state, the window, and the client
// that fetches the forum's pages.
struct ForumContext {
  ProgramState& state;
  WindowServices& window;
  InternetClient& internet;
};
