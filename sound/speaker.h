// The PC speaker's two operations: a tone at a frequency, and silence. Neither blocks or fails.
#pragma once

#include <memory>

#include "console/device.h"

namespace dalvo {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void ToneOn(int hertz) = 0;
  virtual void ToneOff() = 0;
  // The game makes no sound before `time` (it sleeps till then): a speaker that plays ahead
  // of its events may prepare the silence up to then at once.
  virtual void QuietUntil(TimePoint) {}
  // The game waits for the player and makes no sound meanwhile: a speaker may stop its device
  // once what it has been given has played.
  virtual void Rest() {}
  // Whether a tone made now is heard: a device still opening drops what it is given, so a
  // signal that must be heard waits until this holds.
  virtual bool Ready() const { return true; }
};

// A speaker that keeps silent.
std::unique_ptr<Speaker> OpenSilentSpeaker();

// Whether to play sound at all: DALVO_SOUND=on or off decides; otherwise yes, except over SSH.
bool SoundWanted();

}  // namespace dalvo
