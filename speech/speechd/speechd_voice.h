// The voice of speech-dispatcher, through its client library: a thread of its own owns the
// connection, and the game hands it sentences through a mailbox.
#pragma once

#include <memory>

#include "speech/voice.h"

namespace dalvo {

// Finds the server as every client does: at SPEECHD_ADDRESS, else at the user's own socket,
// where the server is started when it is not running.
std::unique_ptr<Voice> OpenSpeechDispatcherVoice();

}  // namespace dalvo
