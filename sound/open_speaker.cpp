/*
 * Picks ALSA when the build has it and SoundWanted agrees, otherwise the silent speaker.
 */
#include "sound/open_speaker.h"

#ifdef DALVO_HAVE_ALSA
#include "sound/alsa/alsa_speaker.h"
#endif

namespace dalvo {

std::unique_ptr<Speaker> OpenSpeaker() {
#ifdef DALVO_HAVE_ALSA
  if (SoundWanted()) return OpenAlsaSpeaker();
#endif
  return OpenSilentSpeaker();
}

}  // namespace dalvo
