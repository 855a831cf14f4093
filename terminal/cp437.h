// The PC character set (code page 437) on a terminal: every byte is a glyph, 0x01-0x1F and
// 0x7F included, so a byte from the screen model never reaches the terminal as a control
// code. Without UTF-8 output the glyphs fall back to printable ASCII look-alikes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dalvo {

// The Unicode character the PC shows for `byte`; 0 and 255 show blank (U+0020, U+00A0).
char32_t Cp437ToUnicode(std::uint8_t byte);

// An ASCII look-alike for `byte` (0x21-0x7E for every visible glyph; a space only for the
// blank glyphs 0, 32 and 255): double and single lines become '+', '-' and '|', the face
// symbols 'o' and '@'.
char Cp437ToAscii(std::uint8_t byte);

// What the terminal is sent to show `byte`: its Unicode glyph in UTF-8, or its ASCII look-alike.
std::string Cp437Glyph(std::uint8_t byte, bool utf8);

// The byte 128-255 that shows `character`, for typed non-ASCII characters; none when the
// character is ASCII or not in the code page.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

}  // namespace dalvo
