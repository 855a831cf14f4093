// The PC speaker's two operations: a tone at a frequency, and silence. Neither blocks or fails.
#pragma once

#include <memory>

namespace dalvo {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Sound(int hertz) = 0;
  virtual void NoSound() = 0;
};

// The machine's sound output where there is one to use, else a speaker that keeps silent.
// The sound device opens in the background: clicks stay silent until it is ready.
std::unique_ptr<Speaker> OpenSpeaker();

// A speaker that keeps silent.
std::unique_ptr<Speaker> OpenSilentSpeaker();

// Whether to play sound at all: DALVO_SOUND=on or off decides; otherwise yes, except over SSH.
bool SoundWanted();

}  // namespace dalvo
