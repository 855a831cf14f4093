// The pure tables of the terminal device: code page 437 both ways and its ASCII fallback,
// PC colours to ANSI colours and attributes, curses keys to game key codes.
#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include <set>

#include "console/keys.h"
#include "terminal/cp437.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_keys.h"

namespace dalvo {
namespace {

// The cases take in both ends of the table. Bytes that are control codes elsewhere are glyphs
// here, so 0x0D is a note and not a carriage return. 0 gives a plain space but 255 a no-break
// space, which keeps those two apart in the count of distinct glyphs below.
TEST(Cp437Test, ShowsTheBoxTheFacesAndTheLowGlyphs) {
  const struct {
    std::uint8_t byte;
    char32_t unicode;
  } cases[] = {
      {186, 0x2551}, {187, 0x2557},  {188, 0x255D},  {200, 0x255A},  {201, 0x2554},  {205, 0x2550},
      {1, 0x263A},   {2, 0x263B},    {127, 0x2302},  {0x1B, 0x2190}, {0x0D, 0x266A}, {0x0A, 0x25D9},
      {'A', 'A'},    {0x82, 0x00E9}, {0x9C, 0x00A3}, {0xE1, 0x00DF}, {255, 0x00A0},  {0, 0x0020},
  };
  // The braces widen the byte to int, since a uint8_t would be streamed as a character.
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUnicode(c.byte), c.unicode) << int{c.byte};
}

TEST(Cp437Test, NoByteBecomesAControlCharacterAndEveryGlyphIsItsOwn) {
  std::set<char32_t> seen;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t unicode = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    // Both control ranges are barred, 0x00 to 0x1F and 0x7F to 0x9F, because a terminal may act on
    // such a character instead of drawing it. 0xA0 is just outside and allowed, as byte 255 needs
    // it.
    EXPECT_FALSE(unicode < 0x20 || (unicode >= 0x7F && unicode < 0xA0)) << byte;
    seen.insert(unicode);
  }
  EXPECT_EQ(seen.size(), 255u);  // only 0 and the space share a blank
}

TEST(Cp437Test, TypedCharactersMapBackToTheirByteOrNothing) {
  // The round trip starts at 128 because ASCII characters have no way back here: 'a' gives
  // nullopt, so the caller must take such a character as it is.
  for (int byte = 128; byte < 256; ++byte) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(byte))), byte);
  }
  EXPECT_EQ(UnicodeToCp437(U'é'), 0x82);
  EXPECT_EQ(UnicodeToCp437(U'ü'), 0x81);
  EXPECT_EQ(UnicodeToCp437(U'£'), 0x9C);
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);  // not in the code page
  EXPECT_EQ(UnicodeToCp437(U'a'), std::nullopt);  // ASCII needs no mapping
}

TEST(Cp437Test, AsciiFallbackLeavesNoVisibleGlyphBlank) {
  for (int byte = 0; byte < 256; ++byte) {
    const char ascii = Cp437ToAscii(static_cast<std::uint8_t>(byte));
    if (byte == 0 || byte == ' ' || byte == 255) {
      EXPECT_EQ(ascii, ' ') << byte;
    } else {
      EXPECT_TRUE(ascii > ' ' && ascii < 0x7F) << byte;
    }
  }
  for (std::uint8_t line : {179, 186}) EXPECT_EQ(Cp437ToAscii(line), '|');
  for (std::uint8_t line : {196, 205}) EXPECT_EQ(Cp437ToAscii(line), '-');
  for (std::uint8_t corner : {187, 188, 200, 201, 191, 192, 217, 218}) {
    EXPECT_EQ(Cp437ToAscii(corner), '+');
  }
  EXPECT_EQ(Cp437ToAscii(1), 'o');
  EXPECT_EQ(Cp437ToAscii(2), '@');
  EXPECT_EQ(Cp437ToAscii('x'), 'x');
}

// The counts lie on both sides of the limits: 16 or more gives sixteen colours, 15 down to 8 gives
// eight, and 7 gives none.
TEST(TerminalColoursTest, ModeFollowsTheNumberOfColours) {
  EXPECT_EQ(ChooseColourMode(true, 256), ColourMode::kSixteen);
  EXPECT_EQ(ChooseColourMode(true, 16), ColourMode::kSixteen);
  EXPECT_EQ(ChooseColourMode(true, 15), ColourMode::kEight);
  EXPECT_EQ(ChooseColourMode(true, 8), ColourMode::kEight);
  EXPECT_EQ(ChooseColourMode(true, 7), ColourMode::kNone);
  EXPECT_EQ(ChooseColourMode(false, -1), ColourMode::kNone);
}

TEST(TerminalColoursTest, PcColoursBecomeAnsiColours) {
  // PC colours hold blue in bit 0 and red in bit 2, ANSI the reverse, so those bits swap while
  // green and the bright bit stay. PC 3 (binary 0011) becomes 6 (0110), and 12 (1100) becomes 9
  // (1001).
  const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int colour = 0; colour < 16; ++colour) EXPECT_EQ(AnsiColour(colour), expected[colour]);
}

// Every one of the 16 x 8 combinations shows its own colours in each mode.
TEST(TerminalColoursTest, EveryCombinationShowsItsColours) {
  for (ColourMode mode : {ColourMode::kSixteen, ColourMode::kEight}) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      for (int background = 0; background < 16; ++background) {
        const CellLook look = LookOf(mode, foreground, background);
        SCOPED_TRACE(testing::Message() << (mode == ColourMode::kSixteen ? 16 : 8) << " colours, "
                                        << foreground << " on " << background);
        // Only three bits of the background count in either mode: 9 is cut to 1, which is ANSI 4.
        EXPECT_EQ(look.background, AnsiColour(background & 7));  // 15 shows as 7
        if (mode == ColourMode::kSixteen) {
          EXPECT_EQ(look.foreground, AnsiColour(foreground));
          EXPECT_FALSE(look.bold);
        } else {
          // With eight colours the bright bit moves into bold: foreground 12 is cut to 4, shown as
          // ANSI 1 in bold.
          EXPECT_EQ(look.foreground, AnsiColour(foreground & 7));
          EXPECT_EQ(look.bold, foreground >= 8);
        }
        EXPECT_FALSE(look.reverse);
      }
    }
  }
}

// Without colours both colour fields are -1, and only the attributes carry the look: a background
// of 15 turns into reverse, a bright foreground such as 14 into bold.
TEST(TerminalColoursTest, WithoutColoursLightBackgroundsAreReversed) {
  EXPECT_EQ(LookOf(ColourMode::kEight, 7, 0), (CellLook{7, 0, false, false}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 0, 15), (CellLook{-1, -1, false, true}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 14, 0), (CellLook{-1, -1, true, false}));
}

// Each call starts from an empty queue, so a key that decodes to nothing compares equal to {} and
// no case sees the codes of another.
KeyQueue Decoded(bool function_key, std::uint32_t code) {
  KeyQueue out;
  DecodeKey(function_key, code, out);
  return out;
}

TEST(TerminalKeysTest, KeysBecomeGameKeyCodes) {
  const struct {
    // Tells curses key codes from characters, whose numbers overlap: KEY_UP is 259, which is also
    // the character U+0103.
    bool function_key;
    std::uint32_t code;
    // Keys without a character give two codes, 0 and then a scan code, and their order matters. F1
    // to F10 run from 59 to 68, while F11 gives nothing.
    KeyQueue expected;
  } cases[] = {
      {true, KEY_UP, {0, 72}},
      {true, KEY_DOWN, {0, 80}},
      {true, KEY_LEFT, {0, 75}},
      {true, KEY_RIGHT, {0, 77}},
      {true, KEY_HOME, {0, 71}},
      {true, KEY_END, {0, 79}},
      {true, KEY_PPAGE, {0, 73}},
      {true, KEY_NPAGE, {0, 81}},
      {true, KEY_IC, {0, 82}},
      {true, KEY_DC, {0, 83}},
      {true, KEY_F(1), {0, 59}},
      {true, KEY_F(10), {0, 68}},
      {true, KEY_BACKSPACE, {8}},
      {false, 127, {8}},
      {false, 8, {8}},
      {true, KEY_ENTER, {13}},
      {false, '\r', {13}},
      {false, '\n', {13}},
      {false, 27, {27}},
      {false, 'a', {'a'}},
      {false, ' ', {' '}},
      {false, U'é', {0x82}},
      {false, U'ü', {0x81}},
      {false, U'£', {0x9C}},
      {false, U'€', {}},
      {false, 0, {}},
      {true, KEY_RESIZE, {}},
      {true, KEY_MOUSE, {}},
      {true, KEY_F(11), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decoded(c.function_key, c.code), c.expected)
        << (c.function_key ? "key " : "character ") << c.code;
  }
}

}  // namespace
}  // namespace dalvo
