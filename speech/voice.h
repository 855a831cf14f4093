// The spoken mode's voice: sentences handed to it are spoken in the background, in order,
// or cutting short what is still to be heard. The game never waits for it: a voice whose
// server hangs or dies only falls silent.
#pragma once

#include <string>

namespace dalvo {

// How a sentence joins what the voice is saying.
struct SpeakManner {
  // Cuts short what is being spoken and drops what waits (the player pressed a key);
  // otherwise the sentence is spoken after them.
  bool cut_short = true;
  // A single character spoken by its name ("a" as the letter, not the word).
  bool letter = false;
};

class Voice {
 public:
  virtual ~Voice() = default;
  // Speaks `utf8` as `manner` says. Returns at once.
  virtual void Speak(std::string utf8, SpeakManner manner = {}) = 0;
  // Gives what was handed over a short, bounded time to reach the server, then lets go of
  // the connection. Speak does nothing after it.
  virtual void Close() = 0;
  // Why the game could not speak, for the player once the terminal is given back; empty
  // while it spoke.
  virtual std::string Notice() = 0;
};

// A voice that never speaks and says why.
class MuteVoice final : public Voice {
 public:
  explicit MuteVoice(std::string why) : why_(std::move(why)) {}
  void Speak(std::string, SpeakManner) override {}
  void Close() override {}
  std::string Notice() override { return why_; }

 private:
  std::string why_;
};

}  // namespace dalvo
