// A library that writes to standard error while the game runs, as the sound system's plugins
// do (preloaded into the game by the tests): 0.3 s after the start, three lines, one of them
// trying to clear the screen, then 100,000 bytes without a line break.
#include <unistd.h>

#include <string>
#include <thread>

namespace {

void Write(const std::string& text) {
  [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
}

struct Noise {
  Noise() {
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      Write("noisy library: truncate() failed: File too large\n");
      Write("noisy library: \x1b[2J\x1b[31mcleared\n");
      Write("noisy library: third line\n");
      Write(std::string(100'000, 'x'));
    }).detach();
  }
} noise;

}  // namespace
