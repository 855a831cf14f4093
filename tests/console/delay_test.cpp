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
  // The first delay starts after its show (1 ms); later shows are taken out of the beat.
  EXPECT_EQ(device.wakes, Millis({3, 53, 55, 105, 107, 157, 159, 209}));
}

TEST(Delay, AfterAStallTheNextDelayIsWaitedInFull) {
  SlowDevice device;
  Console console(device);
  console.Delay(50);
  device.show_cost = milliseconds(30);  // a drawing longer than the slack of the beat
  console.Delay(50);
  device.show_cost = milliseconds(1);
  console.Delay(50);
  EXPECT_EQ(device.wakes, Millis({51, 131, 181}));
}

TEST(Delay, AWaitForAKeyStartsANewBeat) {
  SlowDevice device;
  device.key_after = milliseconds(2);
  Console console(device);
  console.Delay(50);
  console.ReadKey();  // shown at 52, the key comes at 54, within the slack of the old beat
  console.Delay(50);  // shown again: 55
  EXPECT_EQ(device.wakes, Millis({51, 105}));
}

}  // namespace
}  // namespace dalvo
