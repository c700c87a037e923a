#pragma once

#include <QUrl>
#include <chrono>
#include <functional>

namespace app {

// How long an opener has to fail before it is taken to have started the browser. xdg-open ends
// at once on most desktops; on a bare window manager it runs the browser and waits for it.
inline constexpr std::chrono::milliseconds kOpenerVerdictTime{1500};

// Hands url to the desktop's opener, xdg-open, as one argument and without a shell, so an
// address holding ";" or "$(...)" stays one address. False when the opener cannot be started
// (none installed, an address too long for a command line) or ends in failure within
// kOpenerVerdictTime (no browser for the address); true once it has ended well or is still
// running then. While it waits it calls wait_a_moment, and stops waiting when that gives false.
[[nodiscard]] bool open_in_browser(const QUrl& url, const std::function<bool()>& wait_a_moment);

}  // namespace app
