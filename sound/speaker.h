// The PC speaker's two operations: a tone at a frequency, and silence. Neither blocks or fails.
#pragma once

#include <memory>

namespace dalvo {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void ToneOn(int hertz) = 0;
  virtual void ToneOff() = 0;
};

// A speaker that keeps silent.
std::unique_ptr<Speaker> OpenSilentSpeaker();

// Whether to play sound at all: DALVO_SOUND=on or off decides; otherwise yes, except over SSH.
bool SoundWanted();

}  // namespace dalvo
