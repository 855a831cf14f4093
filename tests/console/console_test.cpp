// The console the game draws and reads through. The key queue: the available test never
// takes a key, type-ahead survives delays, extended keys arrive as two codes; line input with
// its editing keys. Delays keep the beat of an animation: the time spent drawing between its
// frames does not add up, a stall is not made up for in a rush, and a wait for a key starts
// a new beat.
#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "console/keys.h"
#include "support/test_game.h"

namespace dalvo {
namespace {

using std::chrono::milliseconds;
using testing::RowText;
using testing::TestGame;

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
  EXPECT_THROW(t.console.ReadKey(), ScriptExhausted);
}

TEST(Keyboard, TheScreenIsShownBeforeEveryWait) {
  TestGame t;
  t.device.Type("k");
  t.console.Write("before delay");
  t.console.Delay(5);
  EXPECT_EQ(RowText(t.device.LastShown(), 1, 1, 12), "before delay");
  t.console.WriteAt(1, 2, "before key");
  t.console.ReadKey();
  EXPECT_EQ(RowText(t.device.LastShown(), 2, 1, 10), "before key");
}

struct LineCase {
  const char* name;
  std::string keys;
  std::string expected;
  // Named by its name in test listings, not by a dump of its bytes (heap addresses among
  // them, different in every build).
  friend void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }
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
  EXPECT_EQ(t.screen().TextCursorColumn(), 1);
  EXPECT_EQ(t.screen().TextCursorRow(), 13);
}

const std::string kArrowUp{'\0', static_cast<char>(kScanUp)};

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
  t.device.Type(std::string(130, 'z') + "\r");
  EXPECT_EQ(t.console.ReadLine(), std::string(126, 'z'));
}

// A clock that only the device's own work moves: every show takes `show_cost`, a key comes
// `key_after` after the console looks for one, and a sleep ends `wake_late` after its
// deadline.
class SlowDevice : public Device {
 public:
  Clock::duration show_cost = milliseconds(1);
  Clock::duration key_after{};
  Clock::duration wake_late{};
  std::vector<milliseconds> wakes;  // when each sleep ended, since the start

  void Show(const Screen&) override { now_ += show_cost; }
  void CollectKeys(KeyQueue& queue, std::optional<TimePoint>) override {
    now_ += key_after;
    queue.push_back('k');
  }
  TimePoint Now() override { return now_; }
  void SleepUntil(TimePoint deadline) override {
    now_ = std::max(now_, deadline) + wake_late;
    wakes.push_back(std::chrono::duration_cast<milliseconds>(now_ - TimePoint{}));
  }
  void ToneOn(int) override {}
  void ToneOff() override {}
  TimeOfDay LocalTime() override { return {}; }
  [[noreturn]] void Exit(int, std::string_view) override { std::abort(); }

 private:
  TimePoint now_{};
};

std::vector<milliseconds> Wakes(std::initializer_list<int> values) {
  std::vector<milliseconds> result;
  for (int value : values) result.emplace_back(value);
  return result;
}

TEST(Delay, FramesOfAnAnimationKeepTheirBeatWhateverTheDrawingCosts) {
  SlowDevice device;
  Console console(device);
  for (int frame = 0; frame < 4; ++frame) {
    console.Delay(2);
    console.Delay(50);
  }
  // Every delay counts from its call, so no show's cost adds to the beat.
  EXPECT_EQ(device.wakes, Wakes({2, 52, 54, 104, 106, 156, 158, 208}));
}

TEST(Delay, ShortDelaysInARowDoNotDriftWhenShowingAndWakingTakeTime) {
  SlowDevice device;
  device.show_cost = std::chrono::microseconds(300);
  device.wake_late = std::chrono::microseconds(80);
  Console console(device);
  for (int count = 0; count < 500; ++count) console.Delay(2);
  const auto elapsed = device.Now() - TimePoint{};
  EXPECT_GE(elapsed, milliseconds(1000));
  EXPECT_LT(elapsed, milliseconds(1001));  // not 500 x 0.38 ms late
}

TEST(Delay, AfterAStallTheNextDelayIsWaitedInFull) {
  SlowDevice device;
  Console console(device);
  console.Delay(50);
  device.show_cost = milliseconds(80);  // a drawing that overruns its delay by the slack
  console.Delay(50);
  device.show_cost = milliseconds(1);
  console.Delay(50);
  EXPECT_EQ(device.wakes, Wakes({50, 130, 180}));
}

TEST(Delay, AWaitForAKeyStartsANewBeat) {
  SlowDevice device;
  device.key_after = milliseconds(2);
  Console console(device);
  console.Delay(50);
  console.ReadKey();  // shown at 51, the key comes at 53, within the slack of the old beat
  console.Delay(50);
  EXPECT_EQ(device.wakes, Wakes({50, 103}));
}

TEST(Delay, AKeyWaitStartsTheNextDelayAfreshWhenTheKeyTakesLong) {
  SlowDevice device;
  device.show_cost = std::chrono::microseconds(300);
  device.key_after = milliseconds(5);
  device.wake_late = std::chrono::microseconds(80);
  Console console(device);
  console.Delay(10);
  console.ReadKey();
  const TimePoint before = device.Now();
  console.Delay(10);
  EXPECT_GE(device.Now() - before, milliseconds(10));
}

}  // namespace
}  // namespace dalvo
