#include "terminal/terminal_input.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "terminal/terminfo_keys.h"

namespace dalvo {

namespace {

// How much is read at once: a flood is decoded as it comes, a piece at a time.
constexpr int kReadBytes = 4096;

}  // namespace

Clock::duration EscapeDelay() {
  const char* value = std::getenv("ESCDELAY");
  if (value == nullptr || *value == '\0') return kEscapeDelay;
  char* end = nullptr;
  const long milliseconds = std::strtol(value, &end, 10);
  if (*end != '\0' || milliseconds < 0 || milliseconds > 60'000) return kEscapeDelay;
  return std::chrono::milliseconds(milliseconds);
}

TerminalInput::TerminalInput() : decoder_(KeyTable(TerminfoKeySequences()), EscapeDelay()) {}

TerminalInput::Read TerminalInput::ReadPending(KeyQueue& queue, TimePoint now) {
  Read result;
  // As many bytes as wait, never more: standard input blocks (the shell shares it), and a read
  // of what is there returns at once.
  for (;;) {
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting <= 0) break;
    char bytes[kReadBytes];
    const ssize_t got =
        read(STDIN_FILENO, bytes, static_cast<std::size_t>(std::min(waiting, kReadBytes)));
    if (got <= 0) break;
    result.any = true;
    decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(got)), now, queue);
  }
  decoder_.Expire(now, queue);
  result.repaint = decoder_.TakeRepaint();
  return result;
}

}  // namespace dalvo
