// Code page 437 on a terminal: every byte a glyph of its own both ways, and the ASCII
// look-alikes without UTF-8.
#include "terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace dalvo {
namespace {

TEST(Cp437Test, ShowsTheBoxTheFacesAndTheLowGlyphs) {
  const struct {
    std::uint8_t byte;
    char32_t unicode;
  } cases[] = {
      {186, 0x2551}, {187, 0x2557},  {188, 0x255D},  {200, 0x255A},  {201, 0x2554},  {205, 0x2550},
      {1, 0x263A},   {2, 0x263B},    {127, 0x2302},  {0x1B, 0x2190}, {0x0D, 0x266A}, {0x0A, 0x25D9},
      {'A', 'A'},    {0x82, 0x00E9}, {0x9C, 0x00A3}, {0xE1, 0x00DF}, {255, 0x00A0},  {0, 0x0020},
  };
  // The cast to int makes a failure print the byte as a number; a std::uint8_t would be streamed
  // as a raw character.
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUnicode(c.byte), c.unicode) << int{c.byte};
}

TEST(Cp437Test, NoByteBecomesAControlCharacterAndEveryGlyphIsItsOwn) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t unicode = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    // Besides the range below 0x20 this rules out DEL at 0x7F and the C1 controls up to 0x9F,
    // which a terminal could act on instead of drawing.
    EXPECT_FALSE(unicode < 0x20 || (unicode >= 0x7F && unicode < 0xA0)) << byte;
    seen.insert(unicode);
  }
  // Byte 255 still counts on its own, since it maps to the no-break space U+00A0 and not to
  // U+0020.
  EXPECT_EQ(seen.size(), 255u);  // only 0 and the space share a blank
}

TEST(Cp437Test, TypedCharactersMapBackToTheirByteOrNothing) {
  // The round trip starts at 128 because the reverse mapping answers nothing for plain ASCII, as
  // the last check shows for 'a'.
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
      // Both bounds matter: a byte of 128 or more passed through unchanged would be negative where
      // char is signed and fail the lower one, and fail the upper one where char is unsigned.
      EXPECT_TRUE(ascii > ' ' && ascii < 0x7F) << byte;
    }
  }
  for (std::uint8_t line : {179, 186}) EXPECT_EQ(Cp437ToAscii(line), '|');
  for (std::uint8_t line : {196, 205}) EXPECT_EQ(Cp437ToAscii(line), '-');
  // The first four are the double-line corners, the last four the single-line ones; ASCII has one
  // sign for them all.
  for (std::uint8_t corner : {187, 188, 200, 201, 191, 192, 217, 218}) {
    EXPECT_EQ(Cp437ToAscii(corner), '+');
  }
  EXPECT_EQ(Cp437ToAscii(1), 'o');
  EXPECT_EQ(Cp437ToAscii(2), '@');
  EXPECT_EQ(Cp437ToAscii('x'), 'x');
}

}  // namespace
}  // namespace dalvo
