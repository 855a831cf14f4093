// The speaker's sound as samples: a square wave rendered from time-stamped tone events,
// sample-exact against the clock, so that a 2 ms click is 2 ms long whatever the size of the
// buffers it is rendered into. It knows no device, so it can be tested on its own.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "console/device.h"

namespace dalvo {

class ToneRenderer {
 public:
  static constexpr std::int16_t kAmplitude = 6000;

  // Frame 0 is the sound at `start`.
  ToneRenderer(int sample_rate, TimePoint start);

  // Takes the next event, in the order they were made. An event stamped before the part
  // already rendered is late: it starts at once, and the tone it starts keeps its length.
  void Add(const ToneEvent& event);
  // Frames from the next one to render up to `time` (0 when `time` is already rendered).
  std::int64_t FramesUntil(TimePoint time) const;
  // Renders the next `samples.size()` frames.
  void Render(std::span<std::int16_t> samples);
  // The time of the next frame to render.
  TimePoint Position() const;
  // Whether all it renders from here on is silence, until another event is added.
  bool Silent() const { return hertz_ <= 0 && pending_.empty(); }

 private:
  struct Change {
    std::int64_t frame;
    int hertz;
  };

  std::int64_t FrameAt(TimePoint time) const;

  int sample_rate_;
  TimePoint start_;
  std::int64_t next_frame_ = 0;
  std::deque<Change> pending_;
  std::int64_t last_change_ = 0;  // frame of the newest change taken, to keep their order
  std::int64_t late_by_ = 0;      // frames the tone now starting was moved by, for its end
  int hertz_ = 0;
  std::int64_t tone_start_ = 0;
};

}  // namespace dalvo
