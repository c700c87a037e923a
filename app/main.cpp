#include <memory>

#include "app/idle_event_handlers.h"
#include "app/start_program.h"

int main(int argc, char** argv) {
  return start_program(argc, argv, [](ProgramState&, WindowServices&) {
    return std::make_unique<IdleEventHandlers>();
  });
}
