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
//   terminal_probe fail       ends at the first key with status 7 and a message
//   terminal_probe aside FILE copies FILE aside as a damaged table would be, says on row 22
//                             under which name ("kept NAME") or "not kept", then waits
//                             for a key and ends
#include <fcntl.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "highscores/file_copies.h"
#include "state/game.h"
#include "terminal/terminal_device.h"

namespace {

using dalvo::Console;
using dalvo::kBlack;
using dalvo::kLightGrey;

constexpr int kKeysRow = 22;
constexpr int kStatusRow = 24;

// Row r (1-16), column 2c-1 (c 1-16) holds character (r-1)*16 + (c-1).
void DrawCharacterChart(Console& console) {
  console.SetColours(kLightGrey, kBlack);
  for (int code = 0; code < 256; ++code) {
    console.PlaceCursor(2 * (code % 16) + 1, code / 16 + 1);
    console.WriteChar(static_cast<std::uint8_t>(code));
  }
}

// Row r (1-16), column 40 + b (b 1-9) is 'X' in foreground r-1 on background b-1; background
// 8 (column 49) is asked as 15, which shows as 7.
void DrawColourChart(Console& console) {
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background : {0, 1, 2, 3, 4, 5, 6, 7, 15}) {
      console.SetColours(foreground, background);
      console.WriteAt(41 + (background == 15 ? 8 : background), foreground + 1, "X");
    }
  }
  console.SetColours(kLightGrey, kBlack);
}

void Status(Console& console, std::string_view text) {
  console.SetColours(kLightGrey, kBlack);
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

// Delays of 2, 20 and 200 ms, five of each, then 500 of 2 ms with drawing between them: how
// late each ended against the deadline the console's beat gives it (the end of the one
// before, when the delay starts within 20 ms of it; else its own start, as after a stall).
// Row 22 shows the earliest, the median and the 90th percentile, in microseconds: a delay
// that slept from its own start each time would drift up to the 20 ms.
void TimeDelays(Console& console) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kBeatSlack = std::chrono::milliseconds(20);
  std::vector<int> delays;
  for (int milliseconds : {2, 20, 200}) delays.insert(delays.end(), 5, milliseconds);
  delays.insert(delays.end(), 500, 2);
  std::vector<long> lateness;
  std::optional<Clock::time_point> beat;
  for (std::size_t index = 0; index < delays.size(); ++index) {
    console.WriteAt(1, kStatusRow, std::to_string(index));  // a change to show before each
    const auto called = Clock::now();
    console.Delay(delays[index]);
    const bool in_beat = beat && called - *beat <= kBeatSlack;
    beat = (in_beat ? *beat : called) + std::chrono::milliseconds(delays[index]);
    lateness.push_back(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - *beat).count());
  }
  std::sort(lateness.begin(), lateness.end());
  console.WriteAt(1, kKeysRow,
                  "delays: " + std::to_string(lateness.front()) + " " +
                      std::to_string(lateness[lateness.size() / 2]) + " " +
                      std::to_string(lateness[lateness.size() * 9 / 10]));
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
  } else if (mode == "fail") {
    Status(console, "ready");
    console.ReadKey();
    console.ExitWithError(7, "terminal_probe: failed on purpose");
  } else if (mode == "aside" && argc > 2) {
    dalvo::Game game(console);
    const int fd = open(argv[2], O_RDONLY | O_CLOEXEC);
    const std::string path = argv[2];
    const std::string prefix = dalvo::DirectoryPrefix(path);
    const int directory = open(prefix.empty() ? "." : prefix.c_str(), O_PATH | O_CLOEXEC);
    const std::string kept =
        fd >= 0 ? dalvo::KeepDamagedTable(game, fd, directory, dalvo::BaseName(path), 0644) : "";
    console.WriteAt(1, kKeysRow, kept.empty() ? "not kept" : "kept " + kept);
    Status(console, "copied");
    console.WaitForKey();
    device->Exit(0, {});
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
