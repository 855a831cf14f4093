/*
 * Runs a real terminal emulator on an X display of its own and turns its window into pixels that
 * can be compared. The constructor does its steps in a fixed order: it takes a slot, starts Xvfb,
 * learns the display number, starts the emulator on a script and finds its window. From then on
 * each action is a short-lived tool started through Display, with input going in by xdotool and
 * pictures coming out by xwd and ParseXwd. Settled joins these by taking shots until the picture
 * stops changing.
 */
#include "terminal/x_terminal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace dalvo::testing {

namespace {

// The emulators' own program names, and how each is told its size and command.
struct EmulatorStart {
  const char* program;
  // What xdotool's --class search is given to find the emulator's window.
  const char* window_class;
  std::vector<std::string> (*arguments)(const std::string& script);
};

const EmulatorStart& StartOf(Emulator emulator) {
  // The enumerator's value picks the row, so the rows must stand in the order in which Emulator
  // declares its values.
  static const EmulatorStart kStarts[] = {
      {"xterm", "xterm",
       [](const std::string& script) {
         return std::vector<std::string>{"xterm", "-geometry", "80x25", "-e", script};
       }},
      {"urxvt", "urxvt",
       [](const std::string& script) {
         return std::vector<std::string>{"urxvt", "-geometry", "80x25", "-e", script};
       }},
      {"lxterminal", "lxterminal",
       [](const std::string& script) {
         return std::vector<std::string>{"lxterminal", "--geometry=80x25", "-e", script};
       }},
  };
  return kStarts[static_cast<int>(emulator)];
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= directories.size()) {
    // The last entry has no colon after it, so find gives npos and the size stands in. For
    // "/usr/bin:/bin" (13 characters) the entries end at 8 and 13; start then becomes 14 and the
    // loop ends.
    const std::size_t end = std::min(directories.find(':', start), directories.size());
    const std::string candidate = directories.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// An XWD dump, as xwd writes it: a header of 32-bit big-endian fields (the header's own size
// first; the window name follows them), the colour map's entries of 12 bytes each, then the
// pixels, 32 bits each in the header's byte order, their colours in its masks.
Pixels ParseXwd(const std::string& data) {
  // Reads without a bounds check, so the size test below has to come before the first call. The
  // bytes 00 00 00 07 give 7.
  const auto field = [&](std::size_t index) {
    std::uint32_t value = 0;
    for (std::size_t byte = 0; byte < 4; ++byte)
      value = value << 8 | static_cast<unsigned char>(data[4 * index + byte]);
    return value;
  };
  constexpr std::size_t kFields = 25;
  if (data.size() < 4 * kFields) throw std::runtime_error("an XWD dump cut short");
  const std::uint32_t header_size = field(0);
  const bool lsb_first = field(7) == 0;
  const std::uint32_t bits_per_pixel = field(11);
  const std::uint32_t bytes_per_line = field(12);
  const std::uint32_t masks[3] = {field(14), field(15), field(16)};
  const std::uint32_t colours = field(19);
  if (field(1) != 7 || field(2) != 2 || bits_per_pixel != 32)
    throw std::runtime_error("an XWD dump of another format than 32-bit ZPixmap");
  Pixels pixels;
  pixels.width = static_cast<int>(field(4));
  pixels.height = static_cast<int>(field(5));
  // The header's size already takes in the window name. With a header of 107 bytes and 256
  // colours, the pixels begin at 107 + 3072 = 3179.
  const std::size_t start = header_size + 12 * static_cast<std::size_t>(colours);
  // A row may be padded beyond its pixels, so rows are stepped by bytes_per_line; one shorter than
  // 4 bytes a pixel is refused.
  if (bytes_per_line < 4 * field(4) ||
      data.size() < start + static_cast<std::size_t>(bytes_per_line) * field(5))
    throw std::runtime_error("an XWD dump cut short");
  pixels.rgb.reserve(static_cast<std::size_t>(pixels.width) *
                     static_cast<std::size_t>(pixels.height));
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const std::size_t at = start + static_cast<std::size_t>(y) * bytes_per_line + 4 * x;
      std::uint32_t value = 0;
      for (std::size_t byte = 0; byte < 4; ++byte) {
        const std::uint32_t part = static_cast<unsigned char>(data[at + byte]);
        // The bytes 11 22 33 00 are 0x00332211 with the lowest byte first, and 0x11223300
        // otherwise.
        value |= part << (lsb_first ? 8 * byte : 8 * (3 - byte));
      }
      std::uint32_t rgb = 0;
      // The masks come red, green, blue, so red ends up on top: 0x00332211 under the masks FF0000,
      // FF00 and FF gives 0x332211, whatever the dump's own layout was.
      for (const std::uint32_t mask : masks) {
        // Each mask's 8 bits, shifted down to the bottom.
        const std::uint32_t channel = mask != 0 ? (value & mask) >> std::countr_zero(mask) : 0;
        rgb = rgb << 8 | (channel & 0xFF);
      }
      pixels.rgb.push_back(rgb);
    }
  }
  return pixels;
}

}  // namespace

// Pictures of different sizes are not compared point by point: every pixel of the larger one
// counts as different.
std::size_t DifferentPixels(const Pixels& a, const Pixels& b) {
  if (a.width != b.width || a.height != b.height) return std::max(a.rgb.size(), b.rgb.size());
  std::size_t different = 0;
  for (std::size_t pixel = 0; pixel < a.rgb.size(); ++pixel)
    different += a.rgb[pixel] != b.rgb[pixel];
  return different;
}

bool WritePng(const Pixels& pixels, const std::string& path) {
  const std::string raw = path + ".rgb";
  {
    // The block closes the stream, so that all the bytes are in the file before convert reads it.
    std::ofstream out(raw, std::ios::binary);
    for (const std::uint32_t rgb : pixels.rgb) {
      const char bytes[3] = {static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8),
                             static_cast<char>(rgb)};
      out.write(bytes, 3);
    }
  }
  const ChildResult result = RunToEnd(
      {"convert", "-size", std::to_string(pixels.width) + "x" + std::to_string(pixels.height),
       "-depth", "8", "rgb:" + raw, path});
  // Removed whether or not convert succeeded; only its exit status decides the result.
  std::filesystem::remove(raw);
  return result.status == 0;
}

XTerminal::Slot::Slot() {
  constexpr int kSlots = 2;
  const auto path = [](int slot) { return "/tmp/dalvo-x-terminal-slot-" + std::to_string(slot); };
  for (int slot = 0; slot < kSlots && descriptor_ < 0; ++slot) {
    // O_CLOEXEC keeps the lock out of the programs started while the slot is held. One that
    // inherited the descriptor would keep the slot taken for as long as it ran.
    const int descriptor = open(path(slot).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) continue;
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
      descriptor_ = descriptor;
    } else {
      close(descriptor);
    }
  }
  if (descriptor_ >= 0) return;
  // All taken: wait for one, in the kernel.
  descriptor_ = open(path(getpid() % kSlots).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // The process number spreads the waiting processes over the slots. If the file cannot be opened,
  // construction goes on without a slot.
  if (descriptor_ >= 0) flock(descriptor_, LOCK_EX);
}

XTerminal::Slot::~Slot() {
  // Closing the descriptor gives up the lock; the file stays for the next process to lock.
  if (descriptor_ >= 0) close(descriptor_);
}

std::string EmulatorName(Emulator emulator) {
  return StartOf(emulator).program;
}

// Names the first program that is not found, in the order listed; no value means that all of them
// are there.
std::optional<std::string> EmulatorMissing(Emulator emulator) {
  for (const char* program : {StartOf(emulator).program, "Xvfb", "xdotool", "xwd", "convert"}) {
    if (!OnPath(program)) return std::string(program) + " is not installed";
  }
  return std::nullopt;
}

XTerminal::XTerminal(Emulator emulator, const std::string& command, const std::string& directory,
                     const std::vector<std::string>& environment) {
  // Held while the server and the emulator start, the part that loads the machine; what
  // follows mostly waits (the game's title, the keys) and runs beside the others.
  const Slot slot;
  // -displayfd: the server takes the first free display and names it on its standard output.
  ChildOptions quiet;
  quiet.catch_errors = false;
  // The exec puts Xvfb in the shell's place, so that the child held in server_ is the server
  // itself.
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"sh", "-c",
                               "exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp "
                               "2>/dev/null"},
      quiet);
  std::string number;
  // Blocks until the server has written its line. Output that ends without a number means that it
  // did not start.
  for (std::optional<char> byte = server_->ReadByte(); byte && *byte != '\n';
       byte = server_->ReadByte()) {
    number += *byte;
  }
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  display_ = ":" + number;

  const std::string script = directory + "/run.sh";
  {
    // The script must be closed before it is run: its text may still be buffered, and Linux
    // refuses to execute a file that is open for writing.
    std::ofstream out(script);
    out << "#!/bin/sh\ncd '" << directory << "' || exit 1\n" << command << "\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  // lxterminal: no blinking cursor, so that two shots of a screen agree; no menu or scroll
  // bar, so that the window shows the terminal alone.
  std::filesystem::create_directories(directory + "/config/lxterminal");
  std::ofstream(directory + "/config/lxterminal/lxterminal.conf")
      << "[general]\ncursorblinks=false\nhidemenubar=true\nhidescrollbar=true\n";

  // HOME and XDG_CONFIG_HOME point into the directory, so that the emulator takes its settings
  // from there and not from the user's own.
  std::vector<std::string> variables = {
      "PATH=/usr/local/bin:/usr/bin:/bin",        "HOME=" + directory, "DISPLAY=" + display_,
      "XDG_CONFIG_HOME=" + directory + "/config", "LC_ALL=C.UTF-8",    "NO_AT_BRIDGE=1"};
  variables.insert(variables.end(), environment.begin(), environment.end());
  ChildOptions options = InEnvironment(variables);
  options.catch_errors = false;
  const EmulatorStart& start = StartOf(emulator);
  emulator_ = std::make_unique<ChildProcess>(start.arguments(script), options);

  // With --sync the search waits for a window to appear, and timeout bounds that to 20 seconds. A
  // search cut off prints nothing, which leaves window_ empty.
  const ChildResult found = RunToEnd(Display({"timeout", "20", "xdotool", "search", "--sync",
                                              "--onlyvisible", "--class", start.window_class}));
  window_ = found.output.substr(0, found.output.find('\n'));
  if (window_.empty()) throw std::runtime_error(std::string(start.program) + " showed no window");
  // Keys and Type name no window, so what they send goes to whichever has the focus.
  RunToEnd(Display({"xdotool", "windowfocus", "--sync", window_}));
}

XTerminal::~XTerminal() {
  // The emulator goes first, while its display still exists.
  emulator_.reset();
  server_.reset();
}

// Sets the display for this one command and leaves the test's own environment alone, so that
// terminals on different displays can live side by side.
std::vector<std::string> XTerminal::Display(std::vector<std::string> argv) const {
  argv.insert(argv.begin(), {"env", "DISPLAY=" + display_});
  return argv;
}

// Takes key names as xdotool knows them, such as Return, where Type takes literal text. It returns
// once xdotool has ended, which may be before the emulator has drawn the result.
void XTerminal::Keys(const std::vector<std::string>& keys) {
  std::vector<std::string> argv = {"xdotool", "key", "--delay", "30"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  RunToEnd(Display(argv));
}

void XTerminal::Type(const std::string& text) {
  RunToEnd(Display({"xdotool", "type", "--delay", "30", text}));
}

// The sign gives the direction: -3 is three clicks of button 5. The pointer is moved into the
// window first, since X delivers button events to the window under it.
void XTerminal::Wheel(int notches) {
  // X buttons 4 and 5 are the wheel's up and down.
  RunToEnd(Display({"xdotool", "mousemove", "--window", window_, "300", "200", "click", "--repeat",
                    std::to_string(notches > 0 ? notches : -notches), "--delay", "30",
                    notches > 0 ? "4" : "5"}));
}

// An xwd that fails and prints nothing makes ParseXwd throw.
Pixels XTerminal::Shot() {
  const ChildResult result = RunToEnd(Display({"xwd", "-id", window_, "-nobdrs", "-silent"}));
  return ParseXwd(result.output);
}

std::optional<Pixels> XTerminal::Settled(const std::function<bool()>& ready, double timeout,
                                         std::chrono::milliseconds steady) {
  using Clock = std::chrono::steady_clock;
  // Shots close together, so that a settled picture is seen soon after it settles; it counts
  // once it has stayed the same for `steady`.
  constexpr auto kInterval = std::chrono::milliseconds(30);
  // Looked at only between rounds, so a shot begun before the deadline may still be returned after
  // it.
  const auto deadline = Clock::now() + std::chrono::duration<double>(timeout);
  std::optional<Pixels> last;
  Clock::time_point last_since;
  auto next = Clock::now();
  while (Clock::now() < deadline) {
    if (ready()) {
      const auto taken = Clock::now();
      Pixels shot = Shot();
      if (last && *last == shot) {
        // With steady at 100 ms and equal shots begun at 0, 30, 60, 90 and 120 ms, the last one is
        // returned. A changed shot starts the count again.
        if (taken - last_since >= steady) return shot;
      } else {
        last = std::move(shot);
        last_since = taken;
      }
    } else {
      // Equal shots from before and after a moment that was not ready must not add up to one
      // steady stretch.
      last.reset();
    }
    // Counted from the previous due time and not from now, so after a shot slower than the
    // interval the next follows at once.
    next += kInterval;
    std::this_thread::sleep_until(next);
  }
  return std::nullopt;
}

}  // namespace dalvo::testing
