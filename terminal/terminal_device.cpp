// The terminal device: the game's Device over the terminal's parts (the session that takes
// the terminal and gives it back, the display, the input, the waits), and the services
// between them: the signals the handlers noted, the pause while the window is too small, the
// spoken mode's voice and focus, and every way out.
#include "terminal/terminal_device.h"

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "console/visible_text.h"
#include "sound/open_speaker.h"
#include "sound/speaker.h"
#include "speech/open_voice.h"
#include "speech/voice.h"
#include "terminal/caught_output.h"
#include "terminal/cp437.h"
#include "terminal/speech_trouble.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_session.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminal_waits.h"

namespace dalvo {

namespace {

// How long the way out may wait for a terminal that takes no output.
constexpr auto kGiveBackTime = std::chrono::milliseconds(50);
// The terminal went away: the status a hang-up signal would give.
constexpr int kHangUpStatus = 128 + SIGHUP;
// Speech failing at start may find the speaker still opening its device (on a loaded
// machine, a second or more): its tones wait that long at most, trying again this often.
constexpr auto kSpeakerOpeningWait = std::chrono::seconds(3);
constexpr auto kSpeakerOpeningRetry = std::chrono::milliseconds(20);

class TerminalDevice final : public Device {
 public:
  // Starts the terminal, then the speaker (OpenSpeaker) and, in the spoken mode, the voice.
  TerminalDevice(bool utf8, bool spoken);
  ~TerminalDevice() override;

  void Show(const Screen& screen) override;
  void CollectKeys(KeyQueue& queue, std::optional<TimePoint> deadline) override;
  TimePoint Now() override { return Clock::now(); }
  void SleepUntil(TimePoint deadline) override;
  void ToneOn(int hertz) override { speaker_->ToneOn(hertz); }
  void ToneOff() override { speaker_->ToneOff(); }
  TimeOfDay LocalTime() override;
  void ExitIfInterrupted() override;
  [[noreturn]] void Exit(int status, std::string_view message) override;
  bool Speaks() const override { return voice_ != nullptr; }
  void Say(std::string_view utterance, UtteranceManner manner) override;
  void Focus(int column, int row) override;

 private:
  // Exits on a pending exit signal; stops on Ctrl-Z; takes note of a resize or a resume.
  void ServiceSignals();
  // Ctrl-Z: the terminal given back while the program is stopped, then taken again.
  void Suspend();
  void ShowCursor(bool visible) { output_.Send(session_.ShowCursor(visible)); }
  // The wait for a key ends at `deadline`, or earlier where an ESC held back is due.
  std::optional<TimePoint> KeyWaitEnd(std::optional<TimePoint> deadline);
  // Follows a resize or resume: the size is read again, the screen is repainted in full.
  void AfterResizeOrResume();
  // While the window is too small: the message, keys kept in `held_`, until it is enlarged.
  void PauseWhileTooSmall();
  // The pause if needed, then a full repaint of what was shown if one is due.
  void RestoreAfterEvents();
  // Reads every key there is without waiting; returns whether any byte came, even one that
  // made no key.
  bool ReadPending(KeyQueue& queue);
  // After a wait and the read that followed: ends the program when the terminal has gone away.
  void NoteWake(WaitEnd wake, bool read_any);
  // The way out of every end: the terminal given back as far as it can be without waiting
  // long; where its output does not flow (false), the reset strings only, and the modes.
  bool GiveBack();
  // The spoken mode that cannot speak says so on the screen and the speaker, once.
  void NoteSpeechTrouble();
  // Waits for `deadline`, serving signals, and nothing else: no key is read, no sound promised.
  void WaitForSignalsUntil(TimePoint deadline);
  // What was caught on standard error, printed once the terminal is back.
  void PrintCaught(bool may_write);
  // Once the terminal is back, on every way out: what was caught, and that the game could
  // not speak.
  void TellAfterward(bool may_write);

  DeadlineWaits waits_;
  TerminalOutput output_{waits_};
  TerminalSession session_;
  TerminalDisplay display_;
  TerminalInput input_;
  std::unique_ptr<Speaker> speaker_;
  std::unique_ptr<Voice> voice_;  // only in the spoken mode
  int focus_column_ = 0;          // where the spoken mode puts the cursor; 0: the model's
  int focus_row_ = 0;
  bool cursor_wanted_ = true;  // whether the screen last shown has its cursor seen
  KeyQueue held_;              // keys read while the game could not take them
  CaughtOutput caught_;
  std::string caught_text_;
  SpeechTrouble trouble_;
  Screen last_shown_;  // what the game last showed, the focus placed
  bool shown_any_ = false;
  bool tones_due_ = false;  // the trouble's tones are still to be played
  TimePoint trouble_noticed_{};
  bool sleeping_ = false;  // in SleepUntil
};

TerminalDevice::TerminalDevice(bool utf8, bool spoken)
    : display_(output_, session_.Strings(), session_.Colours(), utf8) {
  caught_.Start();  // before the sound and speech libraries start
  const WindowSize size = session_.ReadWindowSize({});
  display_.SetWindowSize(size.rows, size.columns);
  output_.Open();
  output_.Send(session_.Take(size.rows));
  InstallSignalHandlers(session_.ResetString(), output_.Descriptor());
  const SignalsBlocked for_the_speaker;  // its thread leaves every signal to this one
  speaker_ = OpenSpeaker();              // its thread starts once the environment is read
  if (spoken) voice_ = OpenVoice([] { WakeTheWaits(); });
}

TerminalDevice::~TerminalDevice() {
  if (voice_) voice_->Close();
  if (session_.Taken()) GiveBack();
}

void TerminalDevice::Show(const Screen& screen) {
  ServiceSignals();
  PauseWhileTooSmall();
  if (focus_column_ > 0) {
    // The spoken mode: the terminal's cursor on the item in focus, for screen readers.
    Screen focused = screen;
    focused.PlaceCursor(focus_column_, focus_row_);
    last_shown_ = focused;
  } else {
    last_shown_ = screen;
  }
  shown_any_ = true;
  display_.Show(trouble_.Over(last_shown_));
  // After the screen's bytes, which leave the cursor in place; nothing when unchanged.
  cursor_wanted_ = screen.CursorShown();
  ShowCursor(cursor_wanted_);
}

void TerminalDevice::CollectKeys(KeyQueue& queue, std::optional<TimePoint> deadline) {
  if (!deadline) speaker_->Rest();  // no sound comes before the player's key
  const std::size_t size_before = queue.size();
  std::optional<WaitEnd> wake;
  for (;;) {
    ServiceSignals();
    RestoreAfterEvents();
    queue.insert(queue.end(), held_.begin(), held_.end());
    held_.clear();
    const bool read_any = ReadPending(queue);
    if (display_.RepaintDue()) display_.Repaint();  // Ctrl-L
    if (wake) NoteWake(*wake, read_any);
    if (queue.size() > size_before) return;
    if (deadline && Now() >= *deadline) {
      // A key-available test waits for nothing: it still finds a terminal that has gone.
      if (!wake && !read_any) NoteWake(WaitEnd::kInput, false);
      return;
    }
    wake = waits_.WaitForInput(KeyWaitEnd(deadline));
  }
}

std::optional<TimePoint> TerminalDevice::KeyWaitEnd(std::optional<TimePoint> deadline) {
  std::optional<TimePoint> end = deadline;
  const auto sooner = [&end](TimePoint time) { end = end ? std::min(*end, time) : time; };
  if (const std::optional<TimePoint> escape = input_.Deadline()) sooner(*escape);
  if (tones_due_ && !sleeping_ && !speaker_->Ready()) sooner(Now() + kSpeakerOpeningRetry);
  return end;
}

void TerminalDevice::SleepUntil(TimePoint deadline) {
  speaker_->QuietUntil(deadline);  // the game makes no sound while it sleeps
  sleeping_ = true;
  for (;;) {
    ServiceSignals();
    RestoreAfterEvents();
    // Keys typed meanwhile stay with the terminal for the next collect; a signal ends the
    // wait early, to be served above, and the wait goes on to the same deadline.
    const WaitEnd wake = waits_.WaitForSignal(deadline);
    if (wake == WaitEnd::kTimeout) {
      sleeping_ = false;
      return;
    }
    if (wake == WaitEnd::kHangUp) NoteWake(WaitEnd::kHangUp, false);
  }
}

TimeOfDay TerminalDevice::LocalTime() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local {};
  localtime_r(&now.tv_sec, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10'000'000)};
}

void TerminalDevice::Say(std::string_view utterance, UtteranceManner manner) {
  if (!voice_) return;
  // The game's text is code page 437; the server reads UTF-8.
  std::string utf8;
  for (const char character : utterance) {
    const auto byte = static_cast<std::uint8_t>(character);
    if (byte >= 32 && byte < 127) {
      utf8.push_back(character);
    } else {
      utf8 += Cp437Glyph(byte, true);
    }
  }
  voice_->Speak(std::move(utf8), {manner.cut_short, manner.letter});
}

void TerminalDevice::Focus(int column, int row) {
  focus_column_ = column;
  focus_row_ = row;
}

void TerminalDevice::ServiceSignals() {
  DrainSignalWake();  // before the flags: a signal after this wakes the next wait again
  if (const int signal_number = PendingExitSignal(); signal_number != 0) {
    const int status = ExitStatusFor(signal_number);
    if (status >= 0) Exit(status, {});
    TellAfterward(GiveBack() || isatty(STDERR_FILENO) == 0);
    EndBySignal(signal_number);
  }
  if (TakeStopRequested()) Suspend();
  const bool resumed = TakeResumed();
  const bool resized = TakeResized();
  if (resumed || resized) AfterResizeOrResume();
}

// The handlers only note the signal; work that waits for nothing asks here between steps.
void TerminalDevice::ExitIfInterrupted() {
  if (PendingExitSignal() != 0) ServiceSignals();
}

void TerminalDevice::Suspend() {
  speaker_->ToneOff();
  display_.HandBack();
  output_.Send(session_.GiveBack(display_.Rows()));
  StopNow();
  // Continued: the window may have changed meanwhile, and other programs drawn on it.
  AfterResizeOrResume();
  output_.Send(session_.Take(display_.Rows()));  // with the cursor visible
  ShowCursor(cursor_wanted_);
}

void TerminalDevice::AfterResizeOrResume() {
  const WindowSize size = session_.ReadWindowSize({display_.Rows(), display_.Columns()});
  display_.SetWindowSize(size.rows, size.columns);
  display_.RepaintAll();
}

void TerminalDevice::PauseWhileTooSmall() {
  while (display_.TooSmall()) {
    if (!display_.SizeMessageCurrent()) {
      ShowCursor(false);
      const std::string words = display_.ShowSizeMessage();
      if (voice_) voice_->Speak(words);
    }
    const WaitEnd wake = waits_.WaitForInput(KeyWaitEnd(std::nullopt));
    ServiceSignals();
    NoteWake(wake, ReadPending(held_));
  }
  if (display_.EndSizeMessage()) ShowCursor(cursor_wanted_);
}

void TerminalDevice::RestoreAfterEvents() {
  PauseWhileTooSmall();
  if (display_.RepaintDue()) display_.Repaint();
  NoteSpeechTrouble();
}

void TerminalDevice::NoteSpeechTrouble() {
  if (voice_ && shown_any_ && trouble_.Notice(voice_->Notice(), last_shown_)) {
    display_.Show(trouble_.Over(last_shown_));
    tones_due_ = true;
    trouble_noticed_ = Now();
  }
  // In a sleep the speaker may have been promised silence to its end (QuietUntil): the tones
  // wait for the sleep's end or the next wait for a key. A speaker still opening its device
  // would drop them: they wait for it too, a while at most (KeyWaitEnd wakes to try again).
  if (!tones_due_ || sleeping_) return;
  if (!speaker_->Ready() && Now() < trouble_noticed_ + kSpeakerOpeningWait) return;
  tones_due_ = false;
  for (const TroubleTone& tone : kTroubleSignal) {
    const auto length = std::chrono::milliseconds(tone.milliseconds);
    speaker_->ToneOn(tone.hertz);
    WaitForSignalsUntil(Now() + length);
    speaker_->ToneOff();
    WaitForSignalsUntil(Now() + length);
  }
}

void TerminalDevice::WaitForSignalsUntil(TimePoint deadline) {
  for (;;) {
    ServiceSignals();
    const WaitEnd wake = waits_.WaitForSignal(deadline);
    if (wake == WaitEnd::kTimeout) return;
    if (wake == WaitEnd::kHangUp) NoteWake(WaitEnd::kHangUp, false);
  }
}

bool TerminalDevice::ReadPending(KeyQueue& queue) {
  const TerminalInput::Read read = input_.ReadPending(queue, Now());
  if (read.repaint) display_.RepaintAll();
  return read.any;
}

void TerminalDevice::NoteWake(WaitEnd wake, bool read_any) {
  // Bytes that make no key were still read: only input that has ended means the terminal
  // has gone away.
  if (read_any || wake == WaitEnd::kSignal || wake == WaitEnd::kTimeout) return;
  if (PendingExitSignal() != 0) return;  // the next ServiceSignals ends the program
  if (wake == WaitEnd::kHangUp || InputEnded()) {
    NoteTerminalGone();
    Exit(kHangUpStatus, {});
  }
}

bool TerminalDevice::GiveBack() {
  speaker_->ToneOff();
  if (voice_) voice_->Close();  // what was said last has a moment to reach the server
  output_.GiveUpAt(Now() + kGiveBackTime);
  if (!output_.Flows()) {
    // The reset strings as far as they go, and the modes without waiting for the output.
    GiveBackTerminalAtOnce();
    caught_text_ += caught_.Stop();
    return false;
  }
  display_.HandBack();
  output_.Send(session_.GiveBack(display_.Rows()));
  caught_text_ += caught_.Stop();
  return true;
}

void TerminalDevice::PrintCaught(bool may_write) {
  if (may_write && !caught_text_.empty()) std::fputs(caught_text_.c_str(), stderr);
  caught_text_.clear();
}

void TerminalDevice::Exit(int status, std::string_view message) {
  // A message to a terminal that takes no output would hold the end up for ever.
  const bool flows = GiveBack();
  const bool may_write = flows || isatty(STDERR_FILENO) == 0;
  if (!message.empty() && may_write) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
  }
  TellAfterward(may_write);
  std::exit(status);
}

void TerminalDevice::TellAfterward(bool may_write) {
  PrintCaught(may_write);
  // Said once, where the player can read it: the game could not speak. The speech library's
  // reason may hold the server's address, as the environment gave it.
  if (const std::string why = voice_ ? voice_->Notice() : ""; !why.empty() && may_write) {
    std::fprintf(stderr, "triple-dalvo: speech is not available: %s\n", VisibleText(why).c_str());
  }
  std::fflush(stderr);
}

}  // namespace

std::unique_ptr<Device> OpenTerminalDevice(bool spoken) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("triple-dalvo: needs a terminal for its standard input and output\n", stderr);
    std::exit(1);
  }
  std::setlocale(LC_ALL, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  return std::make_unique<TerminalDevice>(utf8, spoken);
}

}  // namespace dalvo
