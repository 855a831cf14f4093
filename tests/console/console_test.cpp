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

// The pause of a computer's step: cut short by a key, which stays to be read; a speech key
// taken away in the spoken mode does not cut it.
TEST(Keyboard, APauseEndsAtItsTimeOrAtAKeyWhichItLeaves) {
  TestGame t;
  t.device.WaitWithoutLimit();
  t.device.TypeAt(milliseconds(700), "k");
  EXPECT_FALSE(t.console.KeyWithin(500));
  EXPECT_EQ(t.device.Elapsed(), milliseconds(500));
  EXPECT_TRUE(t.console.KeyWithin(500));
  EXPECT_EQ(t.device.Elapsed(), milliseconds(700));
  EXPECT_TRUE(t.console.KeyWithin(0));  // still there
  EXPECT_EQ(t.console.ReadKey(), 'k');
  EXPECT_FALSE(t.console.KeyWithin(0));
  EXPECT_EQ(t.device.Elapsed(), milliseconds(700));

  TestGame spoken;
  spoken.device.EnableSpeech();
  spoken.device.TypeAt(milliseconds(100), std::string(1, static_cast<char>(kKeyRepeatSpeech)));
  EXPECT_FALSE(spoken.console.KeyWithin(400));
  EXPECT_EQ(spoken.device.Elapsed(), milliseconds(400));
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

// A step of a delay case: Console::Delay(ms), Console::ReadKey(), or each show costing ms.
struct DelayStep {
  enum Kind { kDelay, kReadKey, kShowCost } kind;
  Clock::duration value{};
};

DelayStep Wait(int ms) {
  return {DelayStep::kDelay, milliseconds(ms)};
}
DelayStep Key() {
  return {DelayStep::kReadKey};
}
DelayStep ShowCost(Clock::duration cost) {
  return {DelayStep::kShowCost, cost};
}

// Every delay counts from its call, on an absolute beat, so that no show's cost adds to it; a
// delay after a stall, or after a wait for a key, starts a new beat and is waited in full.
TEST(Delay, DelaysKeepTheirBeat) {
  using std::chrono::microseconds;
  std::vector<DelayStep> many_short;
  std::vector<int> every_two;
  for (int count = 1; count <= 500; ++count) {
    many_short.push_back(Wait(2));
    every_two.push_back(2 * count);
  }
  const struct {
    const char* name;
    Clock::duration show_cost;
    Clock::duration key_after;
    Clock::duration wake_late;
    std::vector<DelayStep> steps;
    std::vector<int> wakes;  // when each sleep ended, in whole milliseconds since the start
  } cases[] = {
      {"frames of an animation keep their beat whatever the drawing costs",
       milliseconds(1),
       {},
       {},
       {Wait(2), Wait(50), Wait(2), Wait(50), Wait(2), Wait(50), Wait(2), Wait(50)},
       {2, 52, 54, 104, 106, 156, 158, 208}},
      // Not 500 x 0.38 ms late.
      {"short delays in a row do not drift when showing and waking take time",
       microseconds(300),
       {},
       microseconds(80),
       many_short,
       every_two},
      {"after a stall the next delay is waited in full",
       milliseconds(1),
       {},
       {},
       {Wait(50), ShowCost(milliseconds(80)), Wait(50), ShowCost(milliseconds(1)), Wait(50)},
       {50, 130, 180}},
      // Shown at 51, the key comes at 53, within the slack of the old beat.
      {"a wait for a key starts a new beat",
       milliseconds(1),
       milliseconds(2),
       {},
       {Wait(50), Key(), Wait(50)},
       {50, 103}},
      // The key comes at 15.4 ms: the next delay ends no sooner than 25.4.
      {"a key that takes long starts the next delay afresh",
       microseconds(300),
       milliseconds(5),
       microseconds(80),
       {Wait(10), Key(), Wait(10)},
       {10, 25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SlowDevice device;
    device.show_cost = c.show_cost;
    device.key_after = c.key_after;
    device.wake_late = c.wake_late;
    Console console(device);
    for (const DelayStep& step : c.steps) {
      switch (step.kind) {
        case DelayStep::kDelay:
          console.Delay(
              static_cast<int>(std::chrono::duration_cast<milliseconds>(step.value).count()));
          break;
        case DelayStep::kReadKey:
          console.ReadKey();
          break;
        case DelayStep::kShowCost:
          device.show_cost = step.value;
          break;
      }
    }
    std::vector<milliseconds> expected;
    for (const int wake : c.wakes) expected.emplace_back(wake);
    EXPECT_EQ(device.wakes, expected);
  }
}

}  // namespace
}  // namespace dalvo
