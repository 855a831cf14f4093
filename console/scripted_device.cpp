/*
 * Runs a key script against a virtual clock, so no wait takes real time. Collecting keys and
 * sleeping both move elapsed_ forward through AdvanceTo, while next_key_ splits the script into
 * keys handed over and keys to come. Exit and an exhausted script leave by exception.
 */
#include "console/scripted_device.h"

#include <algorithm>

#include "console/keys.h"

namespace dalvo {

namespace {

constexpr std::chrono::minutes kIdleLimit{1};

}  // namespace

void ScriptedDevice::TypeAt(Millis due, std::string_view keys) {
  for (char key : keys) script_.push_back({due, static_cast<std::uint8_t>(key)});
  // Keys stay in due order; keys due at the same time keep the order they were typed in.
  std::stable_sort(script_.begin() + static_cast<std::ptrdiff_t>(next_key_), script_.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.due < b.due; });
}

void ScriptedDevice::PressExtendedAt(Millis due, std::uint8_t scan) {
  const char keys[] = {static_cast<char>(kKeyExtended), static_cast<char>(scan)};
  // The length is explicit because the leading 0 would end a C string at once.
  TypeAt(due, std::string_view(keys, 2));
}

int ScriptedDevice::ClicksSounded() const {
  return static_cast<int>(std::count_if(tones_.begin(), tones_.end(),
                                        [](const ToneEvent& tone) { return tone.hertz > 0; }));
}

void ScriptedDevice::Show(const Screen& screen) {
  last_shown_ = screen;
  ++show_count_;
  if (shown_) shown_(screen);
}

void ScriptedDevice::CollectKeys(KeyQueue& queue, std::optional<TimePoint> deadline) {
  // Refilling comes first, so keys the callback types count in this look.
  if (next_key_ == script_.size() && refill_) refill_();
  if (!deadline) {
    if (next_key_ == script_.size()) throw ScriptExhausted();
    AdvanceTo(std::max(Now(), TimePoint{} + script_[next_key_].due));
  } else if (*deadline > Now()) {
    // Stops at whichever comes first: from 100 ms with a deadline at 300, a key due at 250 stops
    // the clock at 250, one due at 400 leaves it at 300.
    AdvanceTo(std::min(*deadline, next_key_ < script_.size()
                                      ? std::max(Now(), TimePoint{} + script_[next_key_].due)
                                      : *deadline));
  }
  while (next_key_ < script_.size() && script_[next_key_].due <= elapsed_) {
    last_key_at_ = elapsed_;
    queue.push_back(script_[next_key_++].code);
  }
  if (queue.empty()) StopWhenIdleTooLong();
}

void ScriptedDevice::StopWhenIdleTooLong() const {
  // Each key handed over restarts the minute, and keys still to come hold off the stop.
  if (idle_limit_ && next_key_ == script_.size() && elapsed_ > last_key_at_ + kIdleLimit) {
    throw ScriptExhausted();
  }
}

void ScriptedDevice::SleepUntil(TimePoint deadline) {
  AdvanceTo(deadline);
}

void ScriptedDevice::AdvanceTo(TimePoint when) {
  if (when > Now()) elapsed_ = std::chrono::duration_cast<Millis>(when - TimePoint{});
}

void ScriptedDevice::Exit(int status, std::string_view message) {
  throw ProgramExit{status, std::string(message)};
}

}  // namespace dalvo
