// Delays in a row keep their beat on a device where showing the screen and waking up take
// time, and a key wait starts the next delay afresh.
#include <gtest/gtest.h>

#include "console/console.h"

namespace dalvo {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// A clock that drawing and waking up advance, as on a real terminal.
class SlowDevice : public Device {
 public:
  void Show(const Screen&) override { now_ += microseconds(300); }
  void CollectKeys(KeyQueue& queue, std::optional<TimePoint>) override {
    now_ += milliseconds(5);  // the key comes 5 ms later
    queue.push_back('k');
  }
  TimePoint Now() override { return now_; }
  void SleepUntil(TimePoint deadline) override {
    now_ = std::max(now_, deadline) + microseconds(80);
  }
  void ToneOn(int) override {}
  void ToneOff() override {}
  TimeOfDay LocalTime() override { return {}; }
  [[noreturn]] void Exit(int, std::string_view) override { std::abort(); }

  TimePoint now_{};
};

TEST(ConsoleDelayTest, ShortDelaysInARowDoNotDrift) {
  SlowDevice device;
  Console console(device);
  for (int count = 0; count < 500; ++count) console.Delay(2);
  const auto elapsed = device.now_ - TimePoint{};
  EXPECT_GE(elapsed, milliseconds(1000));
  EXPECT_LT(elapsed, milliseconds(1001));  // not 500 x 0.38 ms late
}

TEST(ConsoleDelayTest, AKeyWaitStartsTheNextDelayAfresh) {
  SlowDevice device;
  Console console(device);
  console.Delay(10);
  console.ReadKey();
  const TimePoint before = device.Now();
  console.Delay(10);
  EXPECT_GE(device.Now() - before, milliseconds(10));
}

}  // namespace
}  // namespace dalvo
