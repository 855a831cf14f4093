// Key codes as the game reads them: one byte a key, an extended key as 0 then its scan code.
#pragma once

#include <cstdint>

namespace dalvo {

inline constexpr std::uint8_t kKeyExtended = 0;
inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyEscape = 27;
// The spoken mode's own keys, taken by the console before any screen sees them (the menu,
// the re-roll, the placement and line input ignore them anyway): Ctrl-R says the last
// words again, Ctrl-T the scores and free cells, Ctrl-D the dice and their marks, Ctrl-K
// what the keys of the screen do.
inline constexpr std::uint8_t kKeyRepeatSpeech = 18;
inline constexpr std::uint8_t kKeyTellTotals = 20;
inline constexpr std::uint8_t kKeyTellDice = 4;
inline constexpr std::uint8_t kKeyTellKeys = 11;
// With a screen reader or speech: Ctrl-X leaves the game as ESC does, for readers that keep
// ESC for themselves; TAB moves the placement's highlight to the next free cell.
inline constexpr std::uint8_t kKeyAbandon = 24;
inline constexpr std::uint8_t kKeyNextFreeCell = 9;

// Scan codes that follow kKeyExtended.
inline constexpr std::uint8_t kScanF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanPageUp = 73;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanPageDown = 81;
inline constexpr std::uint8_t kScanInsert = 82;
inline constexpr std::uint8_t kScanDelete = 83;

}  // namespace dalvo
