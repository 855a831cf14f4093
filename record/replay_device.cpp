#include "record/replay_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/colours.h"
#include "console/keys.h"
#include "console/visible_text.h"
#include "record/recorder.h"

namespace dalvo {

namespace {

constexpr std::array kSpeeds = {1, 2, 4, 8, 16, 32, 64};
// The replay's lines: left of the score card, below the prompt row of the playing screen,
// above the rows that a window of 24 rows leaves out; on other screens the first rows there
// that are blank.
constexpr int kStatusColumns = 33;
constexpr int kStatusFirstRow = 18;
// The lines end by row 22: a window of 24 rows leaves out row 23 while a turn is played.
constexpr int kStatusLastRow = 22;
constexpr int kStatusRows = 6;
constexpr std::string_view kViewerKeys =
    "Space pause  N throw  T turn     + quicker  - slower  Q quit";

bool BlankRows(const Screen& screen, int first, int count) {
  for (int row = first; row < first + count; ++row) {
    for (int column = 1; column <= kStatusColumns; ++column) {
      const ScreenCell& cell = screen.At(column, row);
      if ((cell.character != ' ' && cell.character != 0) || cell.background != kBlack) return false;
    }
  }
  return true;
}

int StatusRow(const Screen& screen, int count) {
  const int playing_screen_row = std::min(kStatusFirstRow, kStatusLastRow + 1 - count);
  if (BlankRows(screen, playing_screen_row, count)) return playing_screen_row;
  for (int row = kStatusFirstRow; row + count - 1 <= kScreenRows; ++row) {
    if (BlankRows(screen, row, count)) return row;
  }
  for (int row = 1; row < kStatusFirstRow; ++row) {
    if (BlankRows(screen, row, count)) return row;
  }
  return playing_screen_row;
}

// `text` in lines of at most `width`, broken at spaces.
std::vector<std::string> Wrapped(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t length = std::min(width, text.size());
    if (length < text.size()) {
      const std::size_t space = text.substr(0, width + 1).rfind(' ');
      if (space != std::string_view::npos && space > 0) length = space;
    }
    lines.emplace_back(text.substr(0, length));
    text.remove_prefix(length);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return lines;
}

std::string DiceText(const std::array<int, kDice>& dice) {
  std::string text;
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
  for (const int die : dice) {
    if (!text.empty()) text += ' ';
    text += std::to_string(die);
  }
  return text;
}

}  // namespace

ReplayDevice::ReplayDevice(Device& inner, const ParsedRecord& record, ReplayOptions options)
    : inner_(inner), record_(record), options_(options) {
  const auto speed = std::find(kSpeeds.begin(), kSpeeds.end(), options.speed);
  speed_index_ = speed == kSpeeds.end() ? 0 : static_cast<int>(speed - kSpeeds.begin());
  if (options_.watched) {
    intro_ =
        "Replay of a recorded game. Space pauses, N steps to the next throw, T to the next "
        "turn, plus and minus change the speed, Q leaves.";
    if (!record_.header.spoken) {
      intro_ += " The game was played without speech: only the replay's words are spoken.";
    }
  }
}

std::string ReplayDevice::Place() const {
  if (game_ == nullptr || game_->state.TurnNumber == 0) return "the entry of the players";
  const GameState& state = game_->state;
  if (played_out_) return "the end of the game, after its last turn";
  return "turn " + std::to_string(state.TurnNumber) + ", player " +
         std::to_string(state.CurrentPlayer) + ", roll " + std::to_string(state.RollNumber);
}

std::string ReplayDevice::StatusText() const {
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
  std::string first = "REPLAY  ";
  if (paused_) {
    first += "paused";
  } else {
    first += 'x';
    first += std::to_string(kSpeeds[speed_index_]);
  }
  if (game_ != nullptr && game_->state.TurnNumber > 0) {
    first += "  turn ";
    first += std::to_string(game_->state.TurnNumber);
  }
  first.resize(kStatusColumns, ' ');
  return first + std::string(kViewerKeys);
}

void ReplayDevice::ShowVerdict(const std::string& text) {
  status_ = text;
  Show(last_model_);
}

void ReplayDevice::Show(const Screen& screen) {
  last_model_ = screen;
  if (observer_) observer_(screen);
  if (!options_.watched) return;
  // A game played without speech says nothing of its own: the replay's words alone.
  if (!intro_.empty() && !record_.header.spoken) SayToViewer(std::exchange(intro_, {}));
  Screen shown = screen;
  const std::vector<std::string> lines = Wrapped(ended_ ? status_ : StatusText(), kStatusColumns);
  const int count = std::min(static_cast<int>(lines.size()), kStatusRows);
  const int first = StatusRow(screen, count);
  // The model's cursor and colours stay: the lines are drawn through a copy.
  for (int line = 0; line < count; ++line) {
    shown.PlaceCursor(1, first + line);
    shown.SetForeground(kWhite);
    shown.SetBackground(kBlue);
    std::string text = lines[static_cast<std::size_t>(line)];
    text.resize(kStatusColumns, ' ');
    shown.Write(text);
  }
  shown.PlaceCursor(screen.TextCursorColumn(), screen.TextCursorRow());
  shown.SetForeground(screen.Foreground());
  shown.SetBackground(screen.Background());
  inner_.Show(shown);
}

void ReplayDevice::Exit(int status, std::string_view message) {
  inner_.Exit(status, message);
  std::abort();  // the compiler does not trust [[noreturn]] on a virtual call
}

void ReplayDevice::Leave() {
  inner_.Exit(kReplayMatched, "The replay was left at " + Place() + ".");
  std::abort();  // as in Exit: [[noreturn]] is not trusted on a virtual call
}

void ReplayDevice::Say(std::string_view utterance, UtteranceManner manner) {
  if (!inner_.Speaks()) return;
  std::string text(utterance);
  if (!intro_.empty()) {
    text = intro_ + " " + text;
    intro_.clear();
    manner = {};
  }
  last_said_ = text;
  inner_.Say(text, manner);
}

void ReplayDevice::SayToViewer(const std::string& sentence) {
  if (!inner_.Speaks()) return;
  last_said_ = sentence;
  inner_.Say(sentence, {});
}

void ReplayDevice::ToneOn(int hertz) {
  thrown_since_step_ = true;
  inner_.ToneOn(hertz);
}

void ReplayDevice::ChangeSpeed(int direction) {
  speed_index_ = std::clamp(speed_index_ + direction, 0, static_cast<int>(kSpeeds.size()) - 1);
}

void ReplayDevice::TakeViewerKeys(const KeyQueue& keys) {
  bool after_extended = false;
  for (const std::uint8_t key : keys) {
    if (after_extended) {  // an arrow or a function key: nothing here
      after_extended = false;
      continue;
    }
    switch (key) {
      case kKeyExtended:
        after_extended = true;
        break;
      case ' ':
      case 'p':
      case 'P':
        paused_ = !paused_;
        step_ = Step::kNone;
        SayToViewer(paused_ ? "Paused." : "Playing.");
        break;
      case 'n':
      case 'N':
      case 't':
      case 'T':
        paused_ = false;
        step_ = key == 'n' || key == 'N' ? Step::kThrow : Step::kTurn;
        thrown_since_step_ = false;
        turn_ended_since_step_ = false;
        break;
      case '+':
      case '=':
      case '-':
        ChangeSpeed(key == '-' ? -1 : 1);
        SayToViewer(std::to_string(kSpeeds[speed_index_]) + " times the recorded pace.");
        break;
      case 'q':
      case 'Q':
      case kKeyEscape:
        Leave();
      case kKeyRepeatSpeech:
        if (!last_said_.empty()) inner_.Say(last_said_, {});
        break;
      default:
        break;
    }
  }
  if (!ended_) Show(last_model_);
}

void ReplayDevice::HoldWhilePaused() {
  KeyQueue keys;
  while (paused_) {
    keys.clear();
    inner_.CollectKeys(keys, std::nullopt);
    TakeViewerKeys(keys);
  }
}

void ReplayDevice::AdvanceTo(TimePoint target) {
  if (!options_.watched) {
    now_ = std::max(now_, target);
    return;
  }
  KeyQueue keys;
  while (now_ < target) {
    HoldWhilePaused();
    const int speed = kSpeeds[speed_index_];
    const TimePoint real_start = inner_.Now();
    keys.clear();
    inner_.CollectKeys(keys, real_start + (target - now_) / speed);
    const auto passed = inner_.Now() - real_start;
    // A clock coarser than what is left of the wait (the scripted one counts milliseconds)
    // has nothing more to wait for.
    now_ = passed.count() == 0 && keys.empty() ? target : std::min(target, now_ + passed * speed);
    if (!keys.empty()) TakeViewerKeys(keys);
  }
}

void ReplayDevice::CollectKeys(KeyQueue& queue, std::optional<TimePoint> deadline) {
  const std::uint64_t look = looks_++;
  // A step ends where the game next waits, once its throw or turn has been seen.
  if ((step_ == Step::kThrow && thrown_since_step_) ||
      (step_ == Step::kTurn && turn_ended_since_step_)) {
    step_ = Step::kNone;
    paused_ = true;
    Show(last_model_);
    SayToViewer("Paused at " + Place() + ".");
  }
  if (options_.watched) HoldWhilePaused();
  if (next_ == record_.events.size()) StopAtRecordEnd();
  const RecordEvent& event = record_.events[next_];
  // A look that waits only so long (a computer's pause) may find nothing: its time passes,
  // the turn goes on, and the record's next event comes later.
  if (event.kind != RecordEvent::Kind::kKeys && deadline) {
    AdvanceTo(*deadline);
    return;
  }
  if (event.kind == RecordEvent::Kind::kCheck) OutOfStep("the recorded turn had ended here.");
  if (event.kind == RecordEvent::Kind::kEnd) OutOfStep("the recorded game had ended here.");
  if (event.kind == RecordEvent::Kind::kCoachWaited) {
    OutOfStep("the recorded game had asked the coach here.");
  }
  if (event.keys.ordinal < look) {
    OutOfStep("keys were missed.");
  }
  if (event.keys.ordinal > look) {
    // The recorded game found no key at this look either: its time passes as it did.
    if (deadline) AdvanceTo(*deadline);
    return;
  }
  const TimePoint typed = TimePoint{} + std::chrono::milliseconds(event.keys.centiseconds * 10);
  // A step skips the players' thinking; the game's own animations keep the chosen speed.
  if (step_ == Step::kNone) {
    AdvanceTo(typed);
  } else {
    now_ = std::max(now_, typed);
  }
  queue.insert(queue.end(), event.keys.codes.begin(), event.keys.codes.end());
  ++next_;
}

void ReplayDevice::TurnEnds(const Game& game) {
  turn_ended_since_step_ = true;
  if (next_ == record_.events.size()) return;  // the record stops here; said at the next look
  const RecordEvent& event = record_.events[next_];
  if (event.kind != RecordEvent::Kind::kCheck) {
    OutOfStep("the recorded turn had not ended here.");
  }
  const TurnCheck live = TurnCheckOf(game);
  if (live.dice != event.check.dice) {
    Stop(kReplayOutOfStep, "The dice differ from the record at " + Place() + ": the record has " +
                               DiceText(event.check.dice) + ", the replay " + DiceText(live.dice) +
                               ".");
  }
  if (live != event.check) {
    OutOfStep("the dice match, but not the random draws behind them.");
  }
  ++checks_matched_;
  ++next_;
  played_out_ = live.turn == kTurns && live.player == game.state.PlayerCount;
}

bool ReplayDevice::CoachFindsTablesReady(bool /*ready*/) {
  // The replay's own build runs at its own pace: the recorded game's wait is what counts.
  if (next_ < record_.events.size() &&
      record_.events[next_].kind == RecordEvent::Kind::kCoachWaited) {
    ++next_;
    return false;
  }
  return true;
}

void ReplayDevice::GameEnds(const Game& /*game*/, bool finished) {
  if (next_ == record_.events.size()) return;  // cut just before its end: Finish says so
  const RecordEvent& event = record_.events[next_];
  if (event.kind != RecordEvent::Kind::kEnd || event.finished != finished) {
    OutOfStep("the game ended here, and the recorded one did not.");
  }
  ++next_;
  ended_ = true;
  finished_ = finished;
}

void ReplayDevice::StopAtRecordEnd() {
  if (record_.problem == ParsedRecord::Problem::kDamaged) {
    Stop(kReplayDamaged, record_.detail + " The replay stops at " + Place() + ".");
  }
  Stop(kReplayMatched, "The record stops here, at " + Place() +
                           ": the game ended there, or its record was cut short. " +
                           std::to_string(checks_matched_) + " turns matched the record.");
}

void ReplayDevice::Finish() {
  if (!ended_) StopAtRecordEnd();
  Stop(kReplayMatched, std::string(finished_ ? "End of the recorded game: played to its end"
                                             : "End of the recorded game: abandoned with ESC") +
                           ", and all " + std::to_string(checks_matched_) +
                           " turns matched the record.");
}

void ReplayDevice::OutOfStep(std::string_view why) {
  Stop(kReplayOutOfStep,
       "The replay is out of step with the record at " + Place() + ": " + std::string(why));
}

void ReplayDevice::Stop(int status, const std::string& message) {
  ended_ = true;
  if (!options_.watched) Exit(status, message);
  ShowVerdict(message + " Q leaves.");
  SayToViewer(message + " Press Q to leave.");
  KeyQueue keys;
  for (;;) {
    keys.clear();
    inner_.CollectKeys(keys, std::nullopt);
    for (const std::uint8_t key : keys) {
      if (key == 'q' || key == 'Q' || key == kKeyEscape || key == kKeyEnter) {
        Exit(status, message);
      }
      if (key == kKeyRepeatSpeech && !last_said_.empty()) inner_.Say(last_said_, {});
    }
  }
}

ParsedRecord ReadRecordFile(const std::string& path, std::string_view running_version) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  bool failed = fd < 0;
  int error = errno;
  // A record is a few kilobytes; a file far larger is no record.
  constexpr std::size_t kLargest = 16 << 20;
  char buffer[8192];
  while (!failed && bytes.size() <= kLargest) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failed = true;
      error = errno;
    }
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  if (fd >= 0) close(fd);
  if (failed) {
    ParsedRecord record;
    record.problem = ParsedRecord::Problem::kNotARecord;
    record.detail =
        "Cannot read the record " + VisibleText(path) + ": " + std::strerror(error) + ".";
    return record;
  }
  return ParseRecord(bytes, running_version);
}

}  // namespace dalvo
