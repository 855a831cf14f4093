// A device for tests and replays: a virtual clock that a delay advances at once, keys
// scripted ahead (optionally due at a virtual time), a record of tones and of every shown
// screen. The program's exit becomes a ProgramExit exception; waiting for a key when the
// script has none left becomes ScriptExhausted, so a test can stop a game anywhere. A game
// that only polls (a blinking prompt) is stopped the same way once the script is empty and
// a minute of virtual time has passed.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/device.h"

namespace dalvo {

struct ProgramExit {
  int status = 0;
  std::string message;
};

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script ran out while the game waited") {}
};

class ScriptedDevice : public Device {
 public:
  using Millis = std::chrono::milliseconds;

  // Keys are game key codes: bytes, an extended key as 0 then its scan code.
  void Type(std::string_view keys) { TypeAt(elapsed_, keys); }
  void TypeAt(Millis due, std::string_view keys);
  void PressExtended(std::uint8_t scan) { PressExtendedAt(elapsed_, scan); }
  void PressExtendedAt(Millis due, std::uint8_t scan);
  void SetTimeOfDay(TimeOfDay time) { time_of_day_ = time; }
  // Called when the game looks for a key and the script has none left: it may type more
  // keys, as an automatic player reading the shown screen does.
  void WhenKeysRunOut(std::function<void()> refill) { refill_ = std::move(refill); }
  std::size_t PendingKeys() const { return script_.size() - next_key_; }
  // For games nobody types in, such as computers playing alone: polling for keys with the
  // script empty goes on for ever instead of ending after a minute of virtual time.
  void WaitWithoutLimit() { idle_limit_ = false; }
  // Called with every screen shown, as a terminal would be sent it.
  void WhenShown(std::function<void(const Screen&)> observer) { shown_ = std::move(observer); }

  // The spoken mode: every utterance is recorded with the focus and screen of its time.
  struct Utterance {
    std::string text;
    int focus_column = 0;  // 0: no focus
    int focus_row = 0;
    UtteranceManner manner;
  };
  void EnableSpeech() { speaks_ = true; }
  const std::vector<Utterance>& Spoken() const { return spoken_; }
  int FocusColumn() const { return focus_column_; }
  int FocusRow() const { return focus_row_; }

  Millis Elapsed() const { return elapsed_; }
  // Every tone start and stop, at its virtual time (the device starts at TimePoint{}).
  const std::vector<ToneEvent>& Tones() const { return tones_; }
  int ClicksSounded() const;  // tone starts recorded so far
  int ShowCount() const { return show_count_; }
  const Screen& LastShown() const { return last_shown_; }

  void Show(const Screen& screen) override;
  void CollectKeys(KeyQueue& queue, std::optional<TimePoint> deadline) override;
  TimePoint Now() override { return TimePoint{} + elapsed_; }
  void SleepUntil(TimePoint deadline) override;
  void ToneOn(int hertz) override { tones_.push_back({Now(), hertz}); }
  void ToneOff() override { tones_.push_back({Now(), 0}); }
  TimeOfDay LocalTime() override { return time_of_day_; }
  bool Speaks() const override { return speaks_; }
  void Say(std::string_view utterance, UtteranceManner manner) override {
    spoken_.push_back({std::string(utterance), focus_column_, focus_row_, manner});
  }
  void Focus(int column, int row) override {
    focus_column_ = column;
    focus_row_ = row;
  }
  [[noreturn]] void Exit(int status, std::string_view message) override;

 private:
  struct ScriptedKey {
    Millis due;
    std::uint8_t code;
  };
  void AdvanceTo(TimePoint when);
  void StopWhenIdleTooLong() const;

  std::vector<ScriptedKey> script_;
  std::size_t next_key_ = 0;
  Millis elapsed_{0};
  std::vector<ToneEvent> tones_;
  TimeOfDay time_of_day_{12, 0, 0, 0};
  Screen last_shown_;
  int show_count_ = 0;
  Millis last_key_at_{0};
  std::function<void()> refill_;
  std::function<void(const Screen&)> shown_;
  bool speaks_ = false;
  bool idle_limit_ = true;
  std::vector<Utterance> spoken_;
  int focus_column_ = 0;
  int focus_row_ = 0;
};

}  // namespace dalvo
