// The one place that chooses the speaker's backend, for the terminal device to take.
#pragma once

#include <memory>

#include "sound/speaker.h"

namespace dalvo {

// The machine's sound output where there is one to use and sound is wanted, else a speaker
// that keeps silent. The sound device opens in the background: clicks stay silent until it
// is ready.
std::unique_ptr<Speaker> OpenSpeaker();

}  // namespace dalvo
