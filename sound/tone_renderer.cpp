/*
 * Turns tone events into square-wave samples by counting frames from a start time. Add converts an
 * event's time to a frame and queues the change; Render applies queued changes as it reaches them
 * and carries tone and phase over to the next call.
 */
#include "sound/tone_renderer.h"

#include <algorithm>
#include <chrono>

namespace dalvo {

namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

}  // namespace

ToneRenderer::ToneRenderer(int sample_rate, TimePoint start)
    : sample_rate_(sample_rate), start_(start) {}

std::int64_t ToneRenderer::FrameAt(TimePoint time) const {
  // Split into seconds and the rest so that hours of play cannot overflow.
  const std::int64_t nanos = std::max<std::int64_t>(
      0, std::chrono::duration_cast<std::chrono::nanoseconds>(time - start_).count());
  // Rounds to the nearest frame, which undoes the truncation in Position: at 48000, frame 1 is
  // 20833 ns and comes back as frame 1.
  return nanos / kNanosPerSecond * sample_rate_ +
         (nanos % kNanosPerSecond * sample_rate_ + kNanosPerSecond / 2) / kNanosPerSecond;
}

TimePoint ToneRenderer::Position() const {
  const std::int64_t nanos = next_frame_ / sample_rate_ * kNanosPerSecond +
                             next_frame_ % sample_rate_ * kNanosPerSecond / sample_rate_;
  return start_ + std::chrono::nanoseconds(nanos);
}

void ToneRenderer::Add(const ToneEvent& event) {
  const std::int64_t earliest = std::max(next_frame_, last_change_);
  std::int64_t frame = FrameAt(event.at);
  if (event.hertz > 0) {
    // With 500 frames rendered, a tone due at 400 moves by 100 to 500, and its end due at 496
    // moves to 596: still 96 frames.
    late_by_ = std::max<std::int64_t>(0, earliest - frame);
    frame += late_by_;
  } else {
    frame = std::max(frame + late_by_, earliest);
    late_by_ = 0;
  }
  pending_.push_back({frame, event.hertz});
  last_change_ = frame;
}

std::int64_t ToneRenderer::FramesUntil(TimePoint time) const {
  return std::max<std::int64_t>(0, FrameAt(time) - next_frame_);
}

void ToneRenderer::Render(std::span<std::int16_t> samples) {
  for (std::int16_t& sample : samples) {
    while (!pending_.empty() && pending_.front().frame <= next_frame_) {
      hertz_ = pending_.front().hertz;
      tone_start_ = next_frame_;
      pending_.pop_front();
    }
    // Above half the sample rate a square wave cannot be rendered: keep silent.
    if (hertz_ <= 0 || 2 * hertz_ > sample_rate_) {
      sample = 0;
    } else {
      // Counted from the tone's start, so a tone opens on the high half; 1000 Hz at 48000 flips
      // every 24 frames.
      const std::int64_t half_periods = 2 * hertz_ * (next_frame_ - tone_start_) / sample_rate_;
      sample = half_periods % 2 == 0 ? kAmplitude : -kAmplitude;
    }
    ++next_frame_;
  }
}

}  // namespace dalvo
