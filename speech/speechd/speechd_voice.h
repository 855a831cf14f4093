// The voice of speech-dispatcher, spoken to in its own protocol (SSIP, ssip_session.h), with
// no client library: a thread of its own owns the connection, and the game hands it
// sentences through a mailbox.
#pragma once

#include <functional>
#include <memory>

#include "speech/voice.h"

namespace dalvo {

// Finds the server as every client does: at SPEECHD_ADDRESS, else at the user's own socket,
// where the server is started when it is not running. `on_trouble` is called, from the
// voice's thread, once speech has failed.
std::unique_ptr<Voice> OpenSpeechDispatcherVoice(std::function<void()> on_trouble = {});

}  // namespace dalvo
