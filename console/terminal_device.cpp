// STUB: replaced by the real implementation.
#include "console/terminal_device.h"

#include <cstdio>
#include <cstdlib>
namespace dalvo {
std::unique_ptr<Device> OpenTerminalDevice() {
  std::fputs("triple-dalvo: no terminal device yet\n", stderr);
  std::exit(1);
}
}  // namespace dalvo
