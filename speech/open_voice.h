// The one place that chooses the voice: speech-dispatcher where the game was built with
// it, else a mute voice that says so.
#pragma once

#include <memory>

#include "speech/voice.h"

namespace dalvo {

// Connects in the background; a server that does not answer is told by Notice later.
std::unique_ptr<Voice> OpenVoice();

}  // namespace dalvo
