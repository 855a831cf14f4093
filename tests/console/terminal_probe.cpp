// A test program on the real terminal device: it shows all 256 characters and all 16 x 8
// colour pairs, echoes the game key codes it reads, and times delays, so the terminal tests
// can check through tmux what the game itself cannot show yet.
//
//   terminal_probe keys       the charts, then the codes of the keys read on row 22
//   terminal_probe queue      a 1500 ms delay (keys typed meanwhile), many key-available tests
//                             and delays, then the keys read, as with keys
//   terminal_probe available  key-available tests in a loop that never reads
//   terminal_probe delays     times delays; the results on row 22
//   terminal_probe hangup     keys, with the hang-up signal blocked (as if it were lost)
#include <signal.h>

#include <chrono>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/terminal_device.h"

namespace {

using dalvo::Console;

constexpr int kKeysRow = 22;
constexpr int kStatusRow = 24;

// Row r (1-16), column 2c-1 (c 1-16) holds character (r-1)*16 + (c-1).
void DrawCharacterChart(Console& console) {
  console.SetColours(7, 0);
  for (int code = 0; code < 256; ++code) {
    console.PlaceCursor(2 * (code % 16) + 1, code / 16 + 1);
    console.WriteChar(static_cast<std::uint8_t>(code));
  }
}

// Row r (1-16), column 40 + b (b 1-8) is 'X' in foreground r-1 on background b-1.
void DrawColourChart(Console& console) {
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      console.SetColours(foreground, background);
      console.WriteAt(41 + background, foreground + 1, "X");
    }
  }
  console.SetColours(7, 0);
}

void Status(Console& console, std::string_view text) {
  console.SetColours(7, 0);
  console.WriteAt(1, kStatusRow, std::string(text) + std::string(80 - text.size() - 1, ' '));
}

// Row 22 shows "keys:" and the codes read, the oldest dropped when the row is full.
[[noreturn]] void EchoKeys(Console& console) {
  std::string codes;
  for (;;) {
    const std::string line = "keys:" + codes;
    console.WriteAt(1, kKeysRow, line + std::string(80 - line.size(), ' '));
    console.PlaceCursor(static_cast<int>(line.size()) + 1, kKeysRow);
    codes += " " + std::to_string(console.ReadKey());
    while (codes.size() > 70) codes.erase(0, codes.find(' ', 1));
  }
}

std::string Micros(std::chrono::steady_clock::duration duration) {
  return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(duration).count());
}

// Each delay's length in microseconds, then 500 delays of 2 ms together.
void TimeDelays(Console& console) {
  std::string line = "delays:";
  for (int milliseconds : {2, 20, 1000}) {
    const auto start = std::chrono::steady_clock::now();
    console.Delay(milliseconds);
    line += " " + Micros(std::chrono::steady_clock::now() - start);
  }
  const auto start = std::chrono::steady_clock::now();
  for (int count = 0; count < 500; ++count) {
    console.WriteAt(1, kStatusRow, std::to_string(count));  // a change to show before each
    console.Delay(2);
  }
  line += " " + Micros(std::chrono::steady_clock::now() - start);
  console.WriteAt(1, kKeysRow, line);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "keys";
  if (mode == "hangup") {
    sigset_t hang_up;
    sigemptyset(&hang_up);
    sigaddset(&hang_up, SIGHUP);
    sigprocmask(SIG_BLOCK, &hang_up, nullptr);
  }
  auto device = dalvo::OpenTerminalDevice();
  Console console(*device);
  DrawCharacterChart(console);
  DrawColourChart(console);
  if (mode == "queue") {
    Status(console, "typing now");
    console.Delay(1500);
    for (int round = 0; round < 200; ++round) {
      console.KeyAvailable();
      console.Delay(1);
    }
    console.WaitForKey();
    Status(console, "reading");
  } else if (mode == "available") {
    Status(console, "testing");
    for (;;) console.KeyAvailable();
  } else if (mode == "delays") {
    TimeDelays(console);
    Status(console, "timed");
    console.WaitForKey();
    device->Exit(0, {});
  } else {
    Status(console, "ready");
  }
  EchoKeys(console);
}
