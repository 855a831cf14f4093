// The key queue: the available test never takes a key, type-ahead survives delays, extended
// keys arrive as two codes; and line input with its editing keys.
#include <gtest/gtest.h>

#include "console/keys.h"
#include "support/test_game.h"

namespace dalvo {
namespace {

using std::chrono::milliseconds;
using testing::RowText;
using testing::TestGame;

// Two typed letters and one extended key make four codes: 'a', 'b', the 0 of kKeyExtended and
// kScanUp. The reads still begin with 'a' after five available tests and a WaitForKey, so neither
// takes a code from the queue.
TEST(Keyboard, AvailableTestNeverTakesAKeyAndKeysComeOnceInOrder) {
  TestGame t;
  t.device.Type("ab");
  t.device.PressExtended(kScanUp);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(t.console.KeyAvailable());
  t.console.WaitForKey();
  EXPECT_EQ(t.console.ReadKey(), 'a');
  EXPECT_EQ(t.console.ReadKey(), 'b');
  EXPECT_EQ(t.console.ReadKey(), kKeyExtended);
  EXPECT_TRUE(t.console.KeyAvailable());  // the scan code is pending once the 0 is read
  EXPECT_EQ(t.console.ReadKey(), kScanUp);
  EXPECT_FALSE(t.console.KeyAvailable());
}

TEST(Keyboard, KeysTypedDuringADelayWaitForTheNextRead) {
  TestGame t;
  // Both keys fall inside the delay of 1000 ms, so none is available before it. The elapsed time
  // must still be exactly 1000 ms: a key at 300 ms may not cut the delay short.
  t.device.TypeAt(milliseconds(300), "x");
  t.device.TypeAt(milliseconds(900), "y");
  EXPECT_FALSE(t.console.KeyAvailable());
  t.console.Delay(1000);
  EXPECT_EQ(t.device.Elapsed(), milliseconds(1000));
  EXPECT_EQ(t.console.ReadKey(), 'x');
  EXPECT_EQ(t.console.ReadKey(), 'y');
}

TEST(Keyboard, WaitingForAKeyAdvancesTheClockToIt) {
  TestGame t;
  t.device.TypeAt(milliseconds(2500), "k");
  t.console.WaitForKey();
  EXPECT_EQ(t.device.Elapsed(), milliseconds(2500));
  EXPECT_EQ(t.console.ReadKey(), 'k');
  // WaitForKey left 'k' in the queue and the read above took it. With the script used up, another
  // read throws instead of waiting forever.
  EXPECT_THROW(t.console.ReadKey(), ScriptExhausted);
}

TEST(Keyboard, TheScreenIsShownBeforeEveryWait) {
  TestGame t;
  t.device.Type("k");
  t.console.Write("before delay");
  t.console.Delay(5);
  // LastShown is the picture the device last received, so text the console had only drawn and not
  // shown would fail here. RowText takes the row first, while WriteAt takes the column first.
  EXPECT_EQ(RowText(t.device.LastShown(), 1, 1, 12), "before delay");
  t.console.WriteAt(1, 2, "before key");
  t.console.ReadKey();
  EXPECT_EQ(RowText(t.device.LastShown(), 2, 1, 10), "before key");
}

struct LineCase {
  // Becomes the end of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  // Without the Enter, which the test adds itself.
  std::string keys;
  std::string expected;
};

class LineInput : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineInput, EditsTheLineAsTyped) {
  TestGame t;
  t.console.PlaceCursor(38, 12);
  t.device.Type(GetParam().keys + "\r");
  const std::string line = t.console.ReadLine();
  EXPECT_EQ(line, GetParam().expected);
  // What is left on the screen is exactly what was kept.
  EXPECT_EQ(RowText(t.screen(), 12, 38, static_cast<int>(line.size()) + 2), line + "  ");
  EXPECT_EQ(t.screen().CursorColumn(), 1);
  EXPECT_EQ(t.screen().CursorRow(), 13);
}

// Built from a character list because a string literal would end at its leading zero.
const std::string kArrowUp{'\0', static_cast<char>(kScanUp)};

// A \x escape takes in every hex digit after it, so a case with a letter from A to F right behind
// one needs a split literal.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, LineInput,
    ::testing::Values(LineCase{"Plain", "Ann", "Ann"}, LineCase{"Empty", "", ""},
                      LineCase{"BackspaceRemovesTheLast", "Annx\b", "Ann"},
                      LineCase{"BackspaceOnEmptyLineDoesNothing", "\b\bBo", "Bo"},
                      LineCase{"EscapeErasesTheWholeLine", "Wrong\x1bRight", "Right"},
                      LineCase{"ExtendedKeysAreIgnored", "A" + kArrowUp + "B", "AB"},
                      LineCase{"ControlCharactersAreIgnored", "A\x07\tB", "AB"},
                      LineCase{"CodePage437LettersAreKept", "Ren\x82", "Ren\x82"},
                      LineCase{"SpacesAreKept", " a b ", " a b "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Keyboard, LineInputKeepsAtMost126Characters) {
  TestGame t;
  t.console.PlaceCursor(1, 10);
  // The first 126 of the 130 are kept and the last four dropped, yet Enter still ends the full
  // line.
  t.device.Type(std::string(130, 'z') + "\r");
  EXPECT_EQ(t.console.ReadLine(), std::string(126, 'z'));
}

}  // namespace
}  // namespace dalvo
