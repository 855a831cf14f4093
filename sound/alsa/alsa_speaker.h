// The speaker on ALSA's default output device, built only where ALSA was found.
#pragma once

#include <memory>

#include "sound/speaker.h"

namespace dalvo {

// Returns at once: the device opens on the speaker's own thread, and a device that cannot be
// opened leaves the speaker silent. ALSA never prints anything.
std::unique_ptr<Speaker> OpenAlsaSpeaker();

}  // namespace dalvo
