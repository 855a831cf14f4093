#include "sound/speaker.h"

#include <cstdlib>
#include <string_view>

namespace dalvo {

namespace {

class SilentSpeaker : public Speaker {
 public:
  void ToneOn(int) override {}
  void ToneOff() override {}
};

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool SoundWanted() {
  const char* forced = std::getenv("DALVO_SOUND");
  if (forced != nullptr && std::string_view(forced) == "on") return true;
  if (forced != nullptr && std::string_view(forced) == "off") return false;
  // Over SSH the sound would come out of the far machine, where nobody is listening.
  return !IsSet("SSH_CONNECTION") && !IsSet("SSH_TTY");
}

std::unique_ptr<Speaker> OpenSilentSpeaker() {
  return std::make_unique<SilentSpeaker>();
}

}  // namespace dalvo
