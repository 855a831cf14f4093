// The one place that chooses the voice: speech-dispatcher where the game was built with
// it, else a mute voice that says so.
#pragma once

#include <functional>
#include <memory>

#include "speech/voice.h"

namespace dalvo {

// Connects in the background; a server that does not answer is told by Notice, and
// `on_trouble` is called (from another thread) as soon as the voice knows it cannot speak.
std::unique_ptr<Voice> OpenVoice(std::function<void()> on_trouble = {});

}  // namespace dalvo
