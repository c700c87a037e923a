#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace app {

// The routines that run when the program ends normally, after its message loop.
class ExitRoutines {
 public:
  void add(std::function<void()> routine) { routines_.push_back(std::move(routine)); }

  // Runs the routines in the order they were added and forgets them, so each runs once.
  void run() {
    std::vector<std::function<void()>> routines = std::move(routines_);
    routines_.clear();
    for (const std::function<void()>& routine : routines) routine();
  }

 private:
  std::vector<std::function<void()>> routines_;
};

}  // namespace app
