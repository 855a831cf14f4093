#include "console/console.h"

#include <sys/file.h>
#include <time.h>

#include <cerrno>

namespace dalvo {

namespace {

// A delay that starts later than this after the last one ended counts from its own start:
// a short hiccup of a loaded machine is made up within the animation, a real stall is not
// caught up in a rush.
constexpr auto kBeatSlack = std::chrono::milliseconds(20);

// How often a held lock is tried again: Linux offers no lock with a time limit, and a
// blocking one would keep the notice from ever showing.
constexpr auto kLockRetry = std::chrono::milliseconds(25);

bool TryLock(int fd, int operation) {
  return flock(fd, operation | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

timespec MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

timespec Later(timespec at, std::chrono::milliseconds step) {
  const long long nanoseconds = at.tv_nsec + std::chrono::nanoseconds(step).count();
  at.tv_sec += static_cast<time_t>(nanoseconds / 1'000'000'000);
  at.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
  return at;
}

}  // namespace

void Console::Say(std::string_view sentence) {
  if (!Speaking() || sentence.empty()) return;
  if (unsaid_.empty() || unsaid_.back().letter) {
    unsaid_.push_back({std::string(sentence), false});
  } else {
    unsaid_.back().text.append(" ").append(sentence);
  }
}

void Console::SayLetter(char letter) {
  if (!Speaking()) return;
  unsaid_.push_back({std::string(1, letter), true});
}

void Console::Hint(std::string_view sentence) {
  hint_ = sentence;
  if (hints_given_.insert(hint_).second) Say(sentence);
}

void Console::Focus(int column, int row) {
  if (column == focus_column_ && row == focus_row_) return;
  focus_column_ = column;
  focus_row_ = row;
  focus_sent_ = false;
}

void Console::SpeakPending() {
  if (unsaid_.empty()) return;
  if (key_taken_) last_said_.clear();
  for (Unsaid& said : unsaid_) {
    device_.Say(said.text, {key_taken_, said.letter});
    key_taken_ = false;  // what follows in this batch queues behind it
    if (!last_said_.empty()) last_said_ += ' ';
    last_said_ += said.text;
  }
  unsaid_.clear();
}

bool Console::CursorMeansSomething() const {
  return reading_line_ || (StillScreens() && focus_column_ > 0);
}

void Console::Show() {
  if (!focus_sent_ && StillScreens()) {
    device_.Focus(focus_column_, focus_row_);
    focus_sent_ = true;
  }
  SpeakPending();
  screen_.ShowCursor(CursorMeansSomething());
  device_.Show(screen_);
}

void Console::Collect(std::optional<TimePoint> deadline) {
  const std::size_t first = keys_.size();
  device_.CollectKeys(keys_, deadline);
  if (Speaking()) TakeSpeechKeys(first);
  if (key_listener_) {
    const std::string arrived(keys_.begin() + static_cast<std::ptrdiff_t>(first), keys_.end());
    key_listener_(arrived);
  }
}

void Console::TakeSpeechKeys(std::size_t first) {
  for (std::size_t index = first; index < keys_.size();) {
    const std::uint8_t key = keys_[index];
    // A scan code that follows 0 is part of an extended key, whatever its value.
    const bool scan = after_extended_key_;
    after_extended_key_ = !scan && key == kKeyExtended;
    const bool speech_key = key == kKeyRepeatSpeech || key == kKeyTellTotals ||
                            key == kKeyTellDice || key == kKeyTellKeys;
    if (scan || !speech_key) {
      ++index;
      continue;
    }
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
    if (key == kKeyRepeatSpeech) {
      if (!last_said_.empty()) device_.Say(last_said_, {true, false});
      continue;
    }
    std::string answer;
    if (key == kKeyTellKeys) {
      answer = hint_.empty() ? "No keys to tell here." : hint_;
    } else if (const auto teller = tellers_.find(key); teller != tellers_.end() && teller->second) {
      answer = teller->second();
    }
    if (answer.empty()) continue;
    key_taken_ = true;
    Say(answer);
    SpeakPending();
  }
}

bool Console::LockFile(int fd, int operation, std::chrono::milliseconds notice_after,
                       const std::function<void()>& notice,
                       std::optional<std::chrono::milliseconds> patience) {
  const timespec start = MonotonicNow();
  std::chrono::milliseconds waited{0};
  bool noticed = false;
  bool locked = TryLock(fd, operation);
  while (!locked && !(patience && waited >= *patience)) {
    waited += kLockRetry;
    const timespec next = Later(start, waited);
    // Ctrl-C, a hang-up or a terminating signal cuts the sleep short or waits for its end.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    device_.ExitIfInterrupted();
    if (!noticed && waited >= notice_after) {
      noticed = true;
      notice();
      Show();
    }
    locked = TryLock(fd, operation);
  }
  return locked;
}

bool Console::KeyAvailable() {
  if (keys_.empty()) {
    Show();
    Collect(device_.Now());
  }
  return !keys_.empty();
}

void Console::WaitForKey() {
  if (keys_.empty()) beat_.reset();  // a key that must be waited for ends any animation
  while (keys_.empty()) {
    Show();
    Collect(std::nullopt);
  }
}

bool Console::KeyWithin(int milliseconds) {
  if (!keys_.empty()) return true;
  beat_.reset();  // the pause is no frame of an animation
  const TimePoint deadline = device_.Now() + std::chrono::milliseconds(milliseconds);
  do {
    Show();
    Collect(deadline);  // a speech key taken away leaves the queue empty before the deadline
  } while (keys_.empty() && device_.Now() < deadline);
  return !keys_.empty();
}

std::uint8_t Console::ReadKey() {
  WaitForKey();
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  key_taken_ = true;
  return key;
}

void Console::Delay(int milliseconds) {
  // Delays keep the beat of an animation: a delay that follows the last one within the slack
  // counts from where that one ended, so the time spent drawing between frames does not add
  // up; after a stall, or a wait for a key, the next delay counts from its own start.
  const TimePoint now = device_.Now();  // a delay counts from the call, its showing included
  Show();
  const bool in_beat = beat_ && now - *beat_ <= kBeatSlack;
  const TimePoint deadline = (in_beat ? *beat_ : now) + std::chrono::milliseconds(milliseconds);
  device_.SleepUntil(deadline);
  beat_ = deadline;
}

namespace {

bool IsPrintable(std::uint8_t key) {
  return key >= 32 && key != 127;
}

}  // namespace

std::string Console::ReadLine() {
  const int start_column = screen_.TextCursorColumn();
  const int start_row = screen_.TextCursorRow();
  std::string line;
  reading_line_ = true;
  Focus(0, 0);  // the cursor where the typing goes
  for (;;) {
    const std::uint8_t key = ReadKey();
    if (key == kKeyEnter) {
      reading_line_ = false;
      screen_.LineBreak();
      Say(line.empty() ? "No name." : line + ".");
      return line;
    }
    if (key == kKeyExtended) {
      ReadKey();  // the scan code of an arrow or function key means nothing here
    } else if (key == kKeyBackspace) {
      if (!line.empty()) {
        EraseEcho(line.size() - 1, start_column, start_row);
        Say(std::string(1, line.back()) + " erased.");
        line.pop_back();
      }
    } else if (key == kKeyEscape) {
      if (!line.empty()) EraseEcho(0, start_column, start_row);
      line.clear();
      Say("Line erased.");
    } else if (IsPrintable(key) && line.size() < kLineInputLength) {
      line.push_back(static_cast<char>(key));
      screen_.WriteChar(key);
      SayLetter(static_cast<char>(key));  // typed letters are echoed aloud too
    }
  }
}

// Blanks the echo from character `keep` on and leaves the cursor where that character stood.
void Console::EraseEcho(std::size_t keep, int start_column, int start_row) {
  const int first = (start_row - 1) * kScreenColumns + (start_column - 1) + static_cast<int>(keep);
  const int end = (screen_.TextCursorRow() - 1) * kScreenColumns + (screen_.TextCursorColumn() - 1);
  auto place = [this](int offset) {
    screen_.PlaceCursor(offset % kScreenColumns + 1, offset / kScreenColumns + 1);
  };
  place(first);
  for (int offset = first; offset < end; ++offset) screen_.WriteChar(' ');
  place(first);
}

}  // namespace dalvo
