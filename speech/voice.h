// The spoken mode's voice: sentences handed to it are spoken in the background, each one
// cutting short the one before. The game never waits for it: a voice whose server hangs or
// dies only falls silent.
#pragma once

#include <string>

namespace dalvo {

class Voice {
 public:
  virtual ~Voice() = default;
  // Speaks `utf8` as soon as the voice can, instead of anything not yet spoken, and cuts
  // short what is being spoken. Returns at once.
  virtual void Speak(std::string utf8) = 0;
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
  void Speak(std::string) override {}
  void Close() override {}
  std::string Notice() override { return why_; }

 private:
  std::string why_;
};

}  // namespace dalvo
