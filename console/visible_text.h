// Text that comes from outside the game (a path, the working directory, a file name, the
// system's message for an error), made fit to print on a terminal or standard error: its
// control characters become visible escapes, so it can neither move the cursor, retitle or
// switch the screen, nor break the line it stands in.
#pragma once

#include <string>
#include <string_view>

namespace dalvo {

// `text` with every control character written out, in the characters of the current
// locale (LC_CTYPE), and nothing else changed:
//   \\ for a backslash (so every escape below is unambiguous),
//   \t \n \r for tab, line feed and carriage return,
//   \xHH (two hex digits) for any other control byte (0x00-0x1F, 0x7F) and for a byte that
//     makes no character of the locale (in the C locale: every byte from 0x80, some of which
//     a terminal of 8-bit characters takes as controls),
//   \uHHHH (four hex digits) for a character that is a control (U+0080-U+009F), a line or
//     paragraph separator or a mark that reverses the direction of text.
std::string VisibleText(std::string_view text);

}  // namespace dalvo
