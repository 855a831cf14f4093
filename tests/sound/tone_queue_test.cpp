#include "sound/tone_queue.h"

#include <gtest/gtest.h>

namespace dalvo {
namespace {

// While the sound thread is held up, clicks pile up and a full queue drops events: the tone
// of a click must never get in without the silence that ends it, or it would sound for ever.
TEST(ToneQueueTest, FullQueueNeverKeepsATone) {
  ToneQueue queue;
  // One silence first, so that a tone would be the event to fill the last slot.
  int pushed = queue.Push({TimePoint{}, 0}) ? 1 : 0;
  for (int click = 0; click < 100; ++click) {
    pushed += queue.Push({TimePoint{}, 400}) ? 1 : 0;
    pushed += queue.Push({TimePoint{}, 0}) ? 1 : 0;
  }
  EXPECT_GE(pushed, static_cast<int>(ToneQueue::kCapacity) - 1);

  int popped = 0;
  int hertz = 0;
  while (const auto event = queue.Pop()) {
    hertz = event->hertz;
    ++popped;
  }
  EXPECT_EQ(popped, pushed);
  EXPECT_EQ(hertz, 0) << "the last event left a tone on";
}

}  // namespace
}  // namespace dalvo
