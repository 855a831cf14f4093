// Delays keep the beat of an animation: the time spent drawing between its frames does not
// add up, a stall is not made up for in a rush, and a wait for a key starts a new beat.
#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"

namespace dalvo {
namespace {

using std::chrono::milliseconds;

// A clock that only moves when told: every show takes `show_cost`, every key `key_after`.
class SlowDevice : public Device {
 public:
  milliseconds show_cost{1};
  milliseconds key_after{0};
  std::vector<milliseconds> wakes;  // when each sleep ended, since the start

  void Show(const Screen&) override { now_ += show_cost; }
  void CollectKeys(KeyQueue& queue, std::optional<TimePoint>) override {
    now_ += key_after;
    queue.push_back('k');
  }
  TimePoint Now() override { return now_; }
  void SleepUntil(TimePoint deadline) override {
    if (deadline > now_) now_ = deadline;
    wakes.push_back(std::chrono::duration_cast<milliseconds>(now_ - TimePoint{}));
  }
  void ToneOn(int) override {}
  void ToneOff() override {}
  TimeOfDay LocalTime() override { return {}; }
  [[noreturn]] void Exit(int, std::string_view) override { throw 0; }

 private:
  TimePoint now_{};
};

std::vector<milliseconds> Millis(std::initializer_list<int> values) {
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
  EXPECT_EQ(device.wakes, Millis({2, 52, 54, 104, 106, 156, 158, 208}));
}

TEST(Delay, AfterAStallTheNextDelayIsWaitedInFull) {
  SlowDevice device;
  Console console(device);
  console.Delay(50);
  device.show_cost = milliseconds(80);  // a drawing that overruns its delay by the slack
  console.Delay(50);
  device.show_cost = milliseconds(1);
  console.Delay(50);
  EXPECT_EQ(device.wakes, Millis({50, 130, 180}));
}

TEST(Delay, AWaitForAKeyStartsANewBeat) {
  SlowDevice device;
  device.key_after = milliseconds(2);
  Console console(device);
  console.Delay(50);
  console.ReadKey();  // shown at 51, the key comes at 53, within the slack of the old beat
  console.Delay(50);
  EXPECT_EQ(device.wakes, Millis({50, 103}));
}

}  // namespace
}  // namespace dalvo
