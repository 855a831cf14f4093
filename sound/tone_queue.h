// The tone events on their way from the game to the sound device's own thread: a fixed ring
// with one producer and one consumer and no locks, so that making a sound never waits.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

#include "sound/tone_renderer.h"

namespace dalvo {

class ToneQueue {
 public:
  static constexpr std::size_t kCapacity = 64;

  // Producer side. A full queue drops the event. A tone is taken only while a slot stays
  // free behind it, so that the silence that ends it always fits.
  bool Push(const ToneEvent& event) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t used = tail - head_.load(std::memory_order_acquire);
    const std::size_t needed = event.hertz > 0 ? 2 : 1;
    if (kCapacity - used < needed) return false;
    slots_[tail % kCapacity] = event;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Consumer side: the oldest event, if any.
  std::optional<ToneEvent> Pop() {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return std::nullopt;
    const ToneEvent event = slots_[head % kCapacity];
    head_.store(head + 1, std::memory_order_release);
    return event;
  }

 private:
  std::array<ToneEvent, kCapacity> slots_{};
  std::atomic<std::size_t> head_{0};  // next to pop; written by the consumer only
  std::atomic<std::size_t> tail_{0};  // next to push; written by the producer only
};

}  // namespace dalvo
