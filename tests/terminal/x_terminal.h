// A real terminal emulator in an X server of the test's own (Xvfb, on a display it picks
// itself, so that tests running at once never share one), running one command, driven with
// real key events (xdotool, through the XTEST extension) and read back as pixels (a
// dump of its window by xwd, a few milliseconds each).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace dalvo::testing {

// The window's pixels, row by row, 0xRRGGBB each.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  bool operator==(const Pixels&) const = default;
  std::uint32_t At(int x, int y) const {
    return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)];
  }
};

// How many pixels differ; a size that differs counts every pixel.
std::size_t DifferentPixels(const Pixels& a, const Pixels& b);
// Writes `pixels` as a PNG (through ImageMagick's convert); false when it could not.
bool WritePng(const Pixels& pixels, const std::string& path);

enum class Emulator { kXterm, kRxvtUnicode, kLxterminal };

std::string EmulatorName(Emulator emulator);
// Why the emulator, or what drives and reads it, cannot run here; none when it can.
std::optional<std::string> EmulatorMissing(Emulator emulator);

class XTerminal {
 public:
  // Starts an X server and `emulator` as it starts by default, 80 columns by 25 rows, running
  // `command` by /bin/sh in `directory`, with `environment` ("NAME=value") added to a minimal
  // one (PATH, HOME in `directory`, DISPLAY). Throws when either does not come up.
  XTerminal(Emulator emulator, const std::string& command, const std::string& directory,
            const std::vector<std::string>& environment = {});
  ~XTerminal();
  XTerminal(const XTerminal&) = delete;
  XTerminal& operator=(const XTerminal&) = delete;

  // Presses and releases each of `keys`, X key names ("2", "Return", "ctrl+l", "KP_Down").
  void Keys(const std::vector<std::string>& keys);
  // Types `text` as the keys of its characters.
  void Type(const std::string& text);
  // Turns the mouse wheel over the window's middle by `notches`: up where positive.
  void Wheel(int notches);
  // The window's pixels now.
  Pixels Shot();
  // The window's pixels once the shots (one every 30 ms) have all agreed for `steady` and
  // `ready` holds (it is asked before each shot); none after `timeout` seconds. The default
  // is long enough for an emulator's next frame; a picture that blinks needs a shorter one.
  std::optional<Pixels> Settled(const std::function<bool()>& ready, double timeout = 20,
                                std::chrono::milliseconds steady = std::chrono::milliseconds(120));

 private:
  std::vector<std::string> Display(std::vector<std::string> argv) const;

  // One of a few places for an emulator starting, held while it starts: ctest starts many
  // tests at once, and a dozen emulators starting together load the machine enough to make
  // the tests that time the game's waits fail.
  class Slot {
   public:
    Slot();
    ~Slot();
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

   private:
    int descriptor_ = -1;
  };

  std::string display_;
  std::string window_;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> emulator_;
};

}  // namespace dalvo::testing
