// PC-Triple Dalvo: a three-column dice game for one to four players on one keyboard.
#include "console/console.h"
#include "console/terminal_device.h"
#include "flow/program.h"
#include "state/game.h"

int main(int argc, char** argv) {
  (void)argv;
  auto device = dalvo::OpenTerminalDevice();
  dalvo::Console console(*device);
  dalvo::Game game(console);
  const int status = dalvo::RunProgram(game, argc - 1);
  device->Exit(status, {});
}
