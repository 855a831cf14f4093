// Test helper: clicks the speaker like a throw of the dice, then ends the way the game does.
//   sound_clicks COUNT [destroy|rest|unhinted]
// Waits for the sound device to open, plays COUNT clicks (400 Hz for 2 ms, then 50 ms of
// silence), prints how many microseconds the clicks took, then for each click the times of
// its two calls (microseconds from the first), each as the moments just before and just after
// the call, between which the speaker takes its own time stamp: "ON ON-DONE OFF OFF-DONE".
// Then it exits with exit(). With
// `destroy` the speaker is destroyed first; without it, it is left to the exit, as the game
// leaves its devices. Each sleep tells the speaker, as the game's delays do, that no sound
// comes before its end; with `unhinted` none does. With `rest` the clicks are followed by 1.1 s of
// silence and COUNT clicks more, and a last line gives the processor time (in microseconds) and the
// times any thread was put on a processor, in the silence's last second, as "rest CPU WAKE-UPS".
// Then "starved MICROSECONDS": how long the sound thread waited for a processor while the
// clicks played, as the kernel counts it; a sound thread kept waiting past its slack drops
// what is overdue, which is the machine's doing.
// The last line, "speaker MICROSECONDS", is the time spent in the speaker's calls; all output
// is flushed before the exit, so the test times the exit from its arrival.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sound/open_speaker.h"
#include "support/process_cpu.h"

namespace {

// How long the threads of this process other than the calling one have waited for a
// processor: the sound thread's wait.
std::chrono::microseconds OtherThreadsWaited() {
  std::chrono::microseconds waited{0};
  const pid_t self = gettid();
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    const pid_t thread = static_cast<pid_t>(std::stoi(task.path().filename().string()));
    if (thread != self)
      waited += dalvo::testing::ProcessRunQueueWait(thread).value_or(waited.zero());
  }
  return waited;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  if (argc < 2) return 2;
  const int count = std::atoi(argv[1]);
  const std::string_view mode = argc > 2 ? argv[2] : "";
  const bool destroy = mode == "destroy";
  const bool rest = mode == "rest";
  const bool hinted = mode != "unhinted";

  auto speaker = dalvo::OpenSpeaker();
  std::this_thread::sleep_for(300ms);  // the title screen gives the device its time to open
  struct Call {
    Clock::time_point before;
    Clock::time_point after;
  };
  std::vector<Call> calls;
  calls.reserve(2 * static_cast<std::size_t>(count));
  const auto start = Clock::now();
  Clock::duration in_speaker{};
  const auto timed = [&](const auto& call) {
    const Call times{Clock::now(), (call(), Clock::now())};
    in_speaker += times.after - times.before;
    return times;
  };
  const auto sleep = [&](Clock::duration length) {
    const auto until = Clock::now() + length;
    if (hinted) timed([&] { speaker->QuietUntil(until); });
    std::this_thread::sleep_until(until);
  };
  const auto throw_dice = [&] {
    for (int click = 0; click < count; ++click) {
      calls.push_back(timed([&] { speaker->ToneOn(400); }));
      sleep(2ms);
      calls.push_back(timed([&] { speaker->ToneOff(); }));
      sleep(50ms);
    }
  };
  const std::chrono::microseconds waited_before = OtherThreadsWaited();
  throw_dice();
  long long rest_cpu = 0;
  long rest_wakeups = 0;
  if (rest) {
    const auto processor = [] {
      timespec now{};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
      return static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
    };
    // Only the switches the program asks for by waiting: being preempted on a loaded machine
    // is the machine's doing, and a thread that spins shows in the processor time instead.
    const auto switches = [] {
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);  // all threads
      return usage.ru_nvcsw;
    };
    std::this_thread::sleep_for(100ms);  // 150 ms after the last tone: the sound rests
    const long long before = processor();
    const long switched = switches();
    std::this_thread::sleep_for(1000ms);
    rest_cpu = processor() - before;
    rest_wakeups = switches() - switched;
    throw_dice();
  }
  const auto micros = [start](Clock::time_point time) {
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::microseconds>(time - start).count());
  };
  std::printf("%lld\n", micros(Clock::now()));
  for (std::size_t i = 0; i + 1 < calls.size(); i += 2) {
    std::printf("%lld %lld %lld %lld\n", micros(calls[i].before), micros(calls[i].after),
                micros(calls[i + 1].before), micros(calls[i + 1].after));
  }
  if (rest) std::printf("rest %lld %ld\n", rest_cpu, rest_wakeups);
  std::printf("starved %lld\n",
              static_cast<long long>((OtherThreadsWaited() - waited_before).count()));
  std::printf("speaker %lld\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::microseconds>(in_speaker).count()));
  std::fflush(stdout);
  if (destroy) speaker.reset();
  std::exit(0);
}
