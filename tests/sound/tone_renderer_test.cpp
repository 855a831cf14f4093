#include "sound/tone_renderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "sound/sound_runs.h"

namespace dalvo {
namespace {

using namespace std::chrono_literals;
using testing::SoundRuns;

constexpr int kRate = 48000;
const TimePoint kStart{};

// Each test renders in buffers of one of these sizes: the result must not depend on them.
class ToneRendererTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  // Renders `frames` more frames, a buffer at a time.
  void RenderFrames(std::int64_t frames) {
    std::vector<std::int16_t> buffer(GetParam());
    while (frames > 0) {
      buffer.resize(std::min<std::size_t>(GetParam(), static_cast<std::size_t>(frames)));
      renderer.Render(buffer);
      sound.insert(sound.end(), buffer.begin(), buffer.end());
      frames -= static_cast<std::int64_t>(buffer.size());
    }
  }
  void RenderUntil(TimePoint time) { RenderFrames(renderer.FramesUntil(time)); }
  void Click(TimePoint at) {
    renderer.Add({at, 400});
    renderer.Add({at + 2ms, 0});
  }

  ToneRenderer renderer{kRate, kStart};
  std::vector<std::int16_t> sound;
};

TEST_P(ToneRendererTest, ClickIsTwoMillisecondsOfSquareWaveAtItsTime) {
  Click(kStart + 10ms);
  RenderUntil(kStart + 100ms);

  ASSERT_EQ(sound.size(), 4800u);
  const auto runs = SoundRuns(sound);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(runs[0].start, 480, 1);
  EXPECT_NEAR(runs[0].length, 96, 1);
  // 400 Hz at 48 kHz: 60 samples up, then down.
  for (std::int64_t i = 0; i < runs[0].length; ++i) {
    const auto expected = i < 60 ? ToneRenderer::kAmplitude : -ToneRenderer::kAmplitude;
    ASSERT_EQ(sound[runs[0].start + i], expected) << "sample " << i << " of the click";
  }
}

TEST_P(ToneRendererTest, LongToneChangesSignEverySixtySamples) {
  renderer.Add({kStart + 1ms, 400});
  renderer.Add({kStart + 51ms, 0});
  RenderUntil(kStart + 60ms);

  const auto runs = SoundRuns(sound);
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].length, 2400);
  for (std::int64_t i = 1; i < runs[0].length; ++i) {
    const bool flips = sound[runs[0].start + i] != sound[runs[0].start + i - 1];
    ASSERT_EQ(flips, i % 60 == 0) << "sample " << i;
  }
}

TEST_P(ToneRendererTest, ClicksOfAThrowStartFiftyTwoMillisecondsApart) {
  // Events come in as the game makes them, while rendering runs behind.
  for (int click = 0; click < 8; ++click) {
    const TimePoint at = kStart + 20ms + click * 52ms;
    Click(at);
    RenderUntil(at - 10ms);
  }
  RenderUntil(kStart + 500ms);

  const auto runs = SoundRuns(sound);
  ASSERT_EQ(runs.size(), 8u);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_NEAR(runs[i].length, 96, 1) << "click " << i;
    if (i > 0) {
      EXPECT_NEAR(runs[i].start - runs[i - 1].start, 52 * 48, 1) << "click " << i;
    }
  }
}

TEST_P(ToneRendererTest, LateClickStartsAtOnceAndKeepsItsLength) {
  struct Case {
    const char* name;
    std::chrono::milliseconds rendered;  // how far rendering had got when the click came in
  };
  // The click was made at 20 ms: its end is also past in the first case, still ahead in the
  // second.
  for (const Case& c : {Case{"whole click late", 50ms}, Case{"start late", 21ms}}) {
    SCOPED_TRACE(c.name);
    renderer = ToneRenderer(kRate, kStart);
    sound.clear();
    RenderFrames(c.rendered.count() * 48);
    Click(kStart + 20ms);
    RenderUntil(kStart + 100ms);

    const auto runs = SoundRuns(sound);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].start, c.rendered.count() * 48);
    EXPECT_NEAR(runs[0].length, 96, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(BufferSizes, ToneRendererTest, ::testing::Values(64, 240, 1024, 4096));

}  // namespace
}  // namespace dalvo
