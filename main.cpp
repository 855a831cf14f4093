// PC-Triple Dalvo: a three-column dice game for one to four players on one keyboard.
#include <cstdlib>

#include "console/console.h"
#include "flow/program.h"
#include "state/game.h"
#include "terminal/show_trace_device.h"
#include "terminal/terminal_device.h"

int main(int argc, char** argv) {
  (void)argv;
  auto device = dalvo::OpenTerminalDevice();
  // For the benchmark: every shown screen recorded (see docs/performance.md).
  if (const char* trace = std::getenv(dalvo::kShowTraceVariable); trace != nullptr && *trace) {
    device = dalvo::TraceShows(std::move(device), trace);
  }
  dalvo::Console console(*device);
  dalvo::Game game(console);
  const int status = dalvo::RunProgram(game, argc - 1);
  device->Exit(status, {});
}
