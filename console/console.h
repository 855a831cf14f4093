// The text console as the game uses it: drawing into the screen model, the key queue with a
// test that does not take a key, line input with echo, delays, the speaker and the way out.
// The screen is shown through the device whenever the program waits.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/device.h"
#include "console/keys.h"
#include "console/screen.h"

namespace dalvo {

inline constexpr std::size_t kLineInputLength = 126;

class Console {
 public:
  explicit Console(Device& device) : device_(device) {}

  const Screen& screen() const { return screen_; }
  Device& device() { return device_; }

  void PlaceCursor(int column, int row) { screen_.PlaceCursor(column, row); }
  void SetForeground(int colour) { screen_.SetForeground(colour); }
  void SetBackground(int colour) { screen_.SetBackground(colour); }
  void SetColours(int foreground, int background) {
    SetForeground(foreground);
    SetBackground(background);
  }
  void ClearScreen() {
    screen_.Clear();
    Focus(0, 0);  // a new screen names its own focus and its own keys
    hint_.clear();
  }
  void Write(std::string_view text) { screen_.Write(text); }
  void WriteChar(std::uint8_t character) { screen_.WriteChar(character); }
  void WriteNumber(int value) { screen_.WriteNumber(value); }
  void LineBreak() { screen_.LineBreak(); }
  void WriteAt(int column, int row, std::string_view text) {
    PlaceCursor(column, row);
    Write(text);
  }

  // True when a key is waiting; the key stays for the next read.
  bool KeyAvailable();
  // True when a key already collected waits, without looking for new ones.
  bool KeyCollected() const { return !keys_.empty(); }
  // Blocks until a key is waiting, without taking it.
  void WaitForKey();
  // Blocks until a key is waiting and takes it.
  std::uint8_t ReadKey();
  // Waits until a key is waiting or `milliseconds` have passed, without taking the key:
  // true when one waits. A pause that a key may cut short.
  bool KeyWithin(int milliseconds);
  // Reads a line with echo: printable characters are echoed and kept up to 126, Backspace
  // removes the last, ESC the whole line; ENTER ends it and moves to the next row.
  std::string ReadLine();

  // Waits `milliseconds`. Delays in a row keep to their own beat: when the last delay ended
  // only just before, the next counts from its end, so the drawing between the frames of an
  // animation does not add up.
  void Delay(int milliseconds);
  void ToneOn(int hertz) { device_.ToneOn(hertz); }
  void ToneOff() { device_.ToneOff(); }
  TimeOfDay LocalTime() { return device_.LocalTime(); }
  // The spoken mode. Sentences said between two waits are spoken together at the next wait,
  // as one utterance. It cuts short what is still being spoken only when the player has
  // pressed a key since the last one: a key's answer is heard at once, and what the game
  // says by itself (the title, then its prompt; the last score, then the game's end) is
  // heard whole, one after the other. Outside the spoken mode nothing is kept.
  bool Speaking() const { return device_.Speaks(); }
  void Say(std::string_view sentence);
  // A typed character, spoken by its name.
  void SayLetter(char letter);
  // What the keys of this screen do: said the first time in a game, and on Ctrl-K.
  void Hint(std::string_view sentence);
  // A new game: every hint is said once again.
  void ForgetHints() { hints_given_.clear(); }
  // The item in focus starts at (column, row); 0, 0: none. Cleared with the screen.
  void Focus(int column, int row);
  // The item in focus starts where the next write goes.
  void FocusHere() { Focus(screen_.TextCursorColumn(), screen_.TextCursorRow()); }
  // What a speech key (Ctrl-T, Ctrl-D) says; set by the game, which knows the card and
  // the dice. An empty answer says nothing.
  void SetTeller(std::uint8_t key, std::function<std::string()> teller) {
    tellers_[key] = std::move(teller);
  }

  // For screen readers (--screen-reader): the game writes what it shows in pictures as text
  // too, and its prompts as plain lines.
  void SetScreenReader(bool on) { screen_reader_ = on; }
  bool ForScreenReaders() const { return screen_reader_; }
  // With a screen reader or speech: nothing blinks and nothing moves, each throw is drawn
  // once, and the terminal's cursor stands on the item in focus.
  bool StillScreens() const { return screen_reader_ || Speaking(); }
  // Told at every look for keys of the keys it brought (often none), the speech keys among
  // them: a speech key that comes in a timed wait makes the wait look again, so a recorder
  // keeps them to replay the looks as they came. None: no one.
  void SetKeyListener(std::function<void(std::string_view keys)> listener) {
    key_listener_ = std::move(listener);
  }
  // The keys typed ahead and not yet read; a replay puts them back before its game starts.
  std::string PendingKeys() const { return std::string(keys_.begin(), keys_.end()); }
  void PreloadKeys(std::string_view keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }

  // Ends the program at once if the player has asked it to end; see Device.
  void ExitIfInterrupted() { device_.ExitIfInterrupted(); }
  // Takes the advisory lock (flock `operation`) of the open file `fd`. While another program
  // holds it, waits in real time on any device, since that program runs in real time too:
  // after `notice_after` calls `notice` and shows the screen, and gives up (false) after
  // `patience` (none: never). Ctrl-C and the other ways out end the wait. A file system
  // without these locks counts as locked.
  bool LockFile(int fd, int operation, std::chrono::milliseconds notice_after,
                const std::function<void()>& notice,
                std::optional<std::chrono::milliseconds> patience);

  // The compiler does not trust [[noreturn]] on a virtual call, hence the abort after it.
  [[noreturn]] void Exit(int status) {
    device_.Exit(status, {});
    std::abort();
  }
  [[noreturn]] void ExitWithError(int status, std::string_view message) {
    Say(message);
    SpeakPending();
    device_.Exit(status, message);
    std::abort();
  }

 private:
  // Shows the screen, after handing the device what was said and the focus.
  void Show();
  void Collect(std::optional<TimePoint> deadline);
  void SpeakPending();
  // Whether the terminal's cursor means something now: a line being typed, or the item in
  // focus with a screen reader or speech.
  bool CursorMeansSomething() const;
  // In the spoken mode, takes the speech keys out of the keys that came from `first` on.
  void TakeSpeechKeys(std::size_t first);
  void EraseEcho(std::size_t length_before, int start_column, int start_row);

  Device& device_;
  Screen screen_;
  KeyQueue keys_;
  std::optional<TimePoint> beat_;  // where the last delay ended; none after a wait for a key
  struct Unsaid {
    std::string text;
    bool letter = false;
  };
  std::vector<Unsaid> unsaid_;  // said since the last wait; sentences in a row share an entry
  std::string last_said_;       // everything spoken since the last key, for Ctrl-R
  bool key_taken_ = false;      // a key was taken since the last utterance: it cuts short
  bool reading_line_ = false;
  bool screen_reader_ = false;
  std::string hint_;  // the keys of the screen shown, for Ctrl-K
  std::set<std::string> hints_given_;
  int focus_column_ = 0;  // 0: no focus
  int focus_row_ = 0;
  bool focus_sent_ = true;           // the device has the focus above
  bool after_extended_key_ = false;  // the next key collected is a scan code
  std::map<std::uint8_t, std::function<std::string()>> tellers_;
  std::function<void(std::string_view keys)> key_listener_;
};

}  // namespace dalvo
