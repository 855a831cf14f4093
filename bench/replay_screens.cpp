// Shows recorded screens on the game's own terminal device, one at a time on the benchmark's
// word, so that the bytes each screen costs can be read from the terminal one by one:
//
//   replay_screens FILE   FILE holds screens as the show trace records them, without their
//                         kind (terminal/show_trace_record.h): cursor column, cursor row,
//                         80 x 25 (character, foreground, background). Before the first screen and
//                         after each, one byte is written to descriptor 3; the next screen waits
//                         for a byte on descriptor 4. After the last, the device is ended.
//   replay_screens --glyphs
//                         the Unicode character of each of the 256 characters, in hex, for
//                         the reference program that replays the same screens.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "console/screen.h"
#include "terminal/cp437.h"
#include "terminal/show_trace_record.h"
#include "terminal/terminal_device.h"

namespace {

constexpr std::size_t kRecordSize = dalvo::kShownScreenBytes;

// The screen of one record. Only a clear sets the bottom-right cell (writing there scrolls),
// so that cell is always a blank, made by clearing in its colours.
dalvo::Screen FromRecord(const std::array<char, kRecordSize>& record) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.data());
  dalvo::Screen screen;
  const std::size_t corner = dalvo::kScreenColumns * dalvo::kScreenRows - 1;
  screen.SetForeground(dalvo::ShownCell(bytes, corner).foreground);
  screen.SetBackground(dalvo::ShownCell(bytes, corner).background);
  screen.Clear();
  for (int row = 1; row <= dalvo::kScreenRows; ++row) {
    for (int column = 1; column <= dalvo::kScreenColumns; ++column) {
      const auto index = static_cast<std::size_t>((row - 1) * dalvo::kScreenColumns + column - 1);
      if (index == corner) continue;
      const dalvo::ScreenCell cell = dalvo::ShownCell(bytes, index);
      screen.PlaceCursor(column, row);
      screen.SetForeground(cell.foreground);
      screen.SetBackground(cell.background);
      screen.WriteChar(cell.character);
    }
  }
  screen.PlaceCursor(bytes[0], bytes[1]);
  return screen;
}

// Tells the benchmark a screen is out, and waits for its word to go on.
bool Handshake() {
  char word = 's';
  if (write(3, &word, 1) != 1) return false;
  return read(4, &word, 1) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--glyphs") == 0) {
    for (int byte = 0; byte < 256; ++byte) {
      std::printf("0x%04X%s",
                  static_cast<unsigned>(dalvo::Cp437ToUnicode(static_cast<std::uint8_t>(byte))),
                  byte % 8 == 7 ? ",\n" : ", ");
    }
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: replay_screens FILE | --glyphs\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "replay_screens: cannot read %s\n", argv[1]);
    return 1;
  }
  auto device = dalvo::OpenTerminalDevice();
  std::array<char, kRecordSize> record{};
  bool going = Handshake();
  while (going && in.read(record.data(), record.size())) {
    device->Show(FromRecord(record));
    going = Handshake();
  }
  device->Exit(0, {});
}
