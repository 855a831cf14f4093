// Test helper: clicks the speaker like a throw of the dice, then ends the way the game does.
//   sound_clicks COUNT [destroy]
// Waits for the sound device to open, plays COUNT clicks (400 Hz for 2 ms, then 50 ms of
// silence), prints how many microseconds the clicks took, then for each click the times of
// its two calls (microseconds from the first), and exits with exit(). With
// `destroy` the speaker is destroyed first; without it, it is left to the exit, as the game
// leaves its devices.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "console/speaker.h"

int main(int argc, char** argv) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  if (argc < 2) return 2;
  const int count = std::atoi(argv[1]);
  const bool destroy = argc > 2 && std::string_view(argv[2]) == "destroy";

  auto speaker = dalvo::OpenSpeaker();
  std::this_thread::sleep_for(300ms);  // the title screen gives the device its time to open
  std::vector<Clock::time_point> calls;
  calls.reserve(2 * static_cast<std::size_t>(count));
  const auto start = Clock::now();
  for (int click = 0; click < count; ++click) {
    calls.push_back(Clock::now());
    speaker->Sound(400);
    std::this_thread::sleep_until(Clock::now() + 2ms);
    calls.push_back(Clock::now());
    speaker->NoSound();
    std::this_thread::sleep_until(Clock::now() + 50ms);
  }
  const auto micros = [start](Clock::time_point time) {
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::microseconds>(time - start).count());
  };
  std::printf("%lld\n", micros(Clock::now()));
  for (std::size_t i = 0; i + 1 < calls.size(); i += 2) {
    std::printf("%lld %lld\n", micros(calls[i]), micros(calls[i + 1]));
  }
  std::fflush(stdout);
  if (destroy) speaker.reset();
  std::exit(0);
}
