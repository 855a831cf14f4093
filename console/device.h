// What the console needs from the machine: a place to show the screen, keys, a clock,
// sleeps, the speaker, a voice and a way out. The terminal device and the scripted test device
// implement it; nothing above the console sees either.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "console/screen.h"

namespace dalvo {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using KeyQueue = std::deque<std::uint8_t>;

// From `at` on, a tone of `hertz`; 0 (or less) is silence. The sound device renders these,
// and the scripted device records them.
struct ToneEvent {
  TimePoint at;
  int hertz = 0;
};

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

// How an utterance joins the speech before it.
struct UtteranceManner {
  // Cuts short what is still being spoken (the player pressed a key since the last one);
  // otherwise it is spoken after it.
  bool cut_short = true;
  // One character, spoken by its name: "a" as the letter, not the word.
  bool letter = false;
  bool operator==(const UtteranceManner&) const = default;
};

class Device {
 public:
  virtual ~Device() = default;

  // Makes what the player sees equal to `screen`. Called before every wait.
  virtual void Show(const Screen& screen) = 0;
  // Appends the keys that have arrived to `queue` as game key codes. Waits for at least
  // one key until `deadline` (none: for ever; a deadline already past: not at all).
  virtual void CollectKeys(KeyQueue& queue, std::optional<TimePoint> deadline) = 0;
  virtual TimePoint Now() = 0;
  // Sleeps to an absolute deadline; keys typed meanwhile stay for the next collect.
  virtual void SleepUntil(TimePoint deadline) = 0;
  virtual void ToneOn(int hertz) = 0;
  virtual void ToneOff() = 0;
  virtual TimeOfDay LocalTime() = 0;
  // Ends the program as a wait would, when the player has asked it to end (Ctrl-C, a
  // terminating signal) since the last wait. For long work that waits for nothing, such as
  // reading a large file; cheap enough to call every few microseconds.
  virtual void ExitIfInterrupted() {}
  // The spoken mode: whether utterances reach a voice and the focus places the cursor.
  virtual bool Speaks() const { return false; }
  // Speaks `utterance` (code page 437 text) as `manner` says. Never waits for the voice.
  virtual void Say(std::string_view /*utterance*/, UtteranceManner /*manner*/) {}
  // Where the item in focus starts, which the spoken mode shows with the terminal's cursor
  // for screen readers that follow it; column 0: none, the model's cursor stands.
  virtual void Focus(int /*column*/, int /*row*/) {}
  // Ends the program: gives the terminal back, prints `message` (if any) on its own line to
  // standard error and exits with `status`.
  [[noreturn]] virtual void Exit(int status, std::string_view message) = 0;
};

}  // namespace dalvo
