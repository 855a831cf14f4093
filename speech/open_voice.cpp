/*
 * The build flag picks the voice at compile time, so a mute build needs no speech-dispatcher
 * header.
 */
#include "speech/open_voice.h"

#ifdef DALVO_HAVE_SPEECHD
#include "speech/speechd/speechd_voice.h"
#endif

namespace dalvo {

std::unique_ptr<Voice> OpenVoice() {
#ifdef DALVO_HAVE_SPEECHD
  return OpenSpeechDispatcherVoice();
#else
  return std::make_unique<MuteVoice>("this copy of the game was built without speech");
#endif
}

}  // namespace dalvo
