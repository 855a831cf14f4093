// The terminal device itself, shared by the files that implement it: terminal_device.cpp
// (start, end, clock, sound), terminal_display.cpp (showing the screen model) and
// terminal_input.cpp (keys, waits, signals, the pause while the window is too small).
// curses starts and ends the terminal and reads the keys; the screen is drawn by the
// terminal writer, which sends only what changed.
#pragma once

#define NCURSES_NOMACROS
#include <curses.h>
#include <poll.h>

#include <memory>
#include <optional>

#include "console/device.h"
#include "sound/speaker.h"
#include "speech/voice.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_writer.h"

namespace dalvo {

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
  enum class Wake { kInput, kSignal, kTimeout, kHangUp };

  // Display.
  // Below 80 x 24: the screen cannot be shown. At exactly 24 rows one row is folded away.
  bool TooSmall() const;
  bool OneRowShort() const;
  void Paint(const Screen& screen);
  void ShowSizeMessage();
  // The terminal's cursor shown or hidden (through curses, which gives it back visible at
  // the end and on Ctrl-Z, and hides it again on resume).
  void ShowCursor(bool shown);
  // Writes what the writer has made to the terminal. While the terminal takes no more (its
  // output stopped by Ctrl-S, or read slowly) it waits in poll for room or a signal: a
  // pending exit signal ends the writing at once, and while the terminal is given back, so
  // does `give_up_`. A failure means the terminal has gone away: the next read finds out.
  void Send();
  // Puts the terminal as curses believes it to be (attributes off, the cursor where it last
  // left it), so that its way out draws right.
  void HandBackToCurses();
  // The way out of every end: the terminal given back as far as it can be without waiting
  // long; where its output does not flow (false), the reset strings only, and the modes.
  bool GiveBack();
  // Whether the terminal takes output, or does again after a Ctrl-S is undone, before
  // `give_up_`.
  bool OutputFlows();
  // Where the screen's output goes.
  int Output() const { return output_ >= 0 ? output_ : 1; }

  // Input and events.
  // Exits on a pending exit signal; takes note of a resize or a resume.
  void ServiceSignals();
  // Takes the window's size from the terminal into rows_ and columns_, and tells curses.
  void ReadWindowSize();
  // Follows a resize or resume: the size is read again, the screen is repainted in full.
  void AfterResizeOrResume(bool resumed);
  // While the window is too small: the message, keys kept in `held_`, until it is enlarged.
  void PauseWhileTooSmall();
  // The pause if needed, then a full repaint of what was shown if one is due.
  void RestoreAfterEvents();
  // Reads every key curses has or can get without waiting; returns whether any byte came,
  // even one that made no key.
  bool ReadPending(KeyQueue& queue);
  Wake WaitForInput(std::optional<TimePoint> deadline);
  // Waits for a signal until `deadline`; returns whether one came.
  bool WaitForSignal(TimePoint deadline);
  // poll on the first `count` of `descriptors` until one is ready or `deadline` (none: no end)
  // has come, through the timer, in the slot after them; returns what poll does, 0 at the
  // deadline.
  int PollUntil(struct pollfd* descriptors, int count, std::optional<TimePoint> deadline);
  // After a wait and the read that followed: ends the program when the terminal has gone away.
  void NoteWake(Wake wake, bool read_any);

  WINDOW* pad_ = nullptr;  // keys are read through it; never drawn in, so curses never paints
  std::optional<TerminalWriter> writer_;  // the screen is drawn by it, not by curses
  bool utf8_;
  ColourMode colour_mode_ = ColourMode::kNone;
  std::unique_ptr<Speaker> speaker_;
  std::unique_ptr<Voice> voice_;  // only in the spoken mode
  int focus_column_ = 0;          // where the spoken mode puts the cursor; 0: the model's
  int focus_row_ = 0;
  int cursor_visibility_ = 1;  // as curs_set last set it, which curses restores after a stop
  int rows_ = 0;               // the window's size, read by the game, not curses'
  int columns_ = 0;
  Screen shown_;                // what the terminal shows while it is large enough
  Screen drawn_;                // the same with its folded row left out, as drawn
  int folded_row_ = 0;          // the row of shown_ left out; 0 => none
  bool shown_valid_ = false;    // false => nothing shown yet
  bool repaint_ = true;         // true => the next paint redraws every cell
  bool message_shown_ = false;  // true => the size message is on the terminal
  KeyQueue held_;               // keys read while the game could not take them
  KeyDecoder decoder_;          // holds a character's first bytes until the rest come
  int timer_ = -1;              // a timerfd, set to each wait's absolute deadline; -1: none
  // The terminal opened again for the screen's output, non-blocking, so that a write never
  // waits in the kernel where a signal cannot end it; -1: standard output, which blocks.
  int output_ = -1;
  std::optional<TimePoint> give_up_;  // set => the terminal is being given back, until then
};

}  // namespace dalvo
