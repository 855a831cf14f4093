/*
 * The build, not the run, makes the choice: without DALVO_HAVE_SPEECHD the callback is dropped and
 * never called.
 */
#include "speech/open_voice.h"

#ifdef DALVO_HAVE_SPEECHD
#include "speech/speechd/speechd_voice.h"
#endif

namespace dalvo {

std::unique_ptr<Voice> OpenVoice(std::function<void()> on_trouble) {
#ifdef DALVO_HAVE_SPEECHD
  return OpenSpeechDispatcherVoice(std::move(on_trouble));
#else
  (void)on_trouble;
  return std::make_unique<MuteVoice>("this copy of the game was built without speech");
#endif
}

}  // namespace dalvo
