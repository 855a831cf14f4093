// STUB: replaced by the real implementation.
#include "console/speaker.h"

namespace dalvo {

namespace {

class SilentSpeaker : public Speaker {
 public:
  void Sound(int) override {}
  void NoSound() override {}
};

}  // namespace

std::unique_ptr<Speaker> OpenSpeaker() {
  return std::make_unique<SilentSpeaker>();
}

}  // namespace dalvo
