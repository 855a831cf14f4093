#include "sound/alsa/alsa_speaker.h"

#include <alsa/asoundlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "sound/tone_queue.h"
#include "sound/tone_renderer.h"

namespace dalvo {

namespace {

using namespace std::chrono_literals;

constexpr unsigned kSampleRate = 48000;
// The device's buffer, ALSA takes the nearest it has: room for the silence of a delay
// written ahead (a throw's 50 ms gaps) beside the sound queued to play.
constexpr unsigned kBufferMicroseconds = 100000;
// Rendering runs this far behind the clock, so that every event of the stretch rendered has
// been made (each is stamped when made) before it is rendered...
constexpr auto kMargin = 5ms;
// ... and the device plays this far behind it: what is rendered at a wake is queued ahead of
// what plays, so the next wake may come a little late.
constexpr auto kLatency = 25ms;
// The thread wakes when the device has this much left to play of what it was given.
constexpr auto kSlack = 10ms;
// How long the end of the program waits for the sound thread to close the device.
constexpr auto kStopWait = 100ms;
// A device that keeps failing after this many recoveries in a row is given up.
constexpr int kMaxRecoveries = 3;
// After this long without a tone the device is stopped and the thread sleeps until the next
// one: playing silence costs a wake-up every 10 ms, 0.3 % of a core while the game idles.
// Longer than the 50 ms between the clicks of a throw, so a throw plays as one stretch.
constexpr auto kRestAfter = 100ms;

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SleepUntil(TimePoint deadline) {
  const auto since_epoch = deadline.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
  const timespec until{static_cast<time_t>(seconds.count()),
                       static_cast<long>((since_epoch - seconds).count())};
  // steady_clock is CLOCK_MONOTONIC, so the stamps of the events and this sleep agree.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

// What the game's side and the sound thread share; the thread holds it as long as it runs.
class Output {
 public:
  ToneQueue queue;  // the game's thread pushes, the sound thread pops
  std::atomic<bool> stopping{false};
  // Counts the pushes and the stop, for the sound thread to sleep on while it rests.
  std::atomic<std::uint32_t> news{0};
  // Nanoseconds of the clock before which the game makes no sound (it sleeps till then): the
  // sound up to then is known once the events before it are in the queue.
  std::atomic<std::int64_t> quiet_until{0};
  // The count of `news` when the game began to wait for a key (-1: it has not): while no
  // news has come since, the device may rest as soon as its sound has played.
  std::atomic<std::int64_t> rest_asked_at{-1};
  // Set once the device takes sound, or once the thread has given it up: tones made before
  // are dropped.
  std::atomic<bool> ready{false};

  void Announce() {
    news.fetch_add(1);
    news.notify_one();
  }

  // Asks the sound thread to close the device and waits for that, but briefly: a device
  // still opening must not hold up the end of the program.
  void Stop() {
    stopping.store(true);
    Announce();
    std::unique_lock lock(mutex_);
    finished_changed_.wait_for(lock, kStopWait, [this] { return finished_; });
  }

  // Called by the sound thread when it has let go of the device.
  void Finish() {
    ready.store(true);
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    finished_changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable finished_changed_;
  bool finished_ = false;
};

// The outputs still open, for the exit handler: the game ends with exit(), which destroys no
// speaker, and the device must be closed (and a capture file flushed) all the same.
struct Registry {
  std::mutex mutex;
  std::vector<std::weak_ptr<Output>> outputs;
};

// Never destroyed, so that the exit handler can use it whatever the order of destruction.
Registry& Outputs() {
  static Registry* const registry = new Registry;
  return *registry;
}

void StopAllOutputs() {
  Registry& registry = Outputs();
  std::lock_guard lock(registry.mutex);
  for (const auto& weak : registry.outputs) {
    if (auto output = weak.lock()) output->Stop();
  }
}

// Once per process, before any ALSA call: ALSA would print its errors over the screen. The
// exit handler, registered after the registry exists, runs before anything destroyed at exit.
void PrepareOnce() {
  [[maybe_unused]] static const bool once = [] {
    Outputs();
    snd_lib_error_set_handler(IgnoreAlsaError);
    std::atexit(StopAllOutputs);
    return true;
  }();
}

void Register(const std::shared_ptr<Output>& output) {
  Registry& registry = Outputs();
  std::lock_guard lock(registry.mutex);
  std::erase_if(registry.outputs, [](const auto& weak) { return weak.expired(); });
  registry.outputs.push_back(output);
}

// Writes all of `samples`, recovering from an underrun. False when the device is lost.
bool WriteSamples(snd_pcm_t* pcm, std::span<const std::int16_t> samples) {
  int recoveries = 0;
  while (!samples.empty()) {
    const snd_pcm_sframes_t written = snd_pcm_writei(pcm, samples.data(), samples.size());
    if (written < 0) {
      if (++recoveries > kMaxRecoveries) return false;
      if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) return false;
      continue;
    }
    recoveries = 0;
    samples = samples.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// Sleeps until the game makes a sound or stops; returns the first event, or none on a stop.
std::optional<ToneEvent> AwaitNews(Output& output) {
  for (;;) {
    const std::uint32_t seen = output.news.load();
    if (const auto event = output.queue.Pop()) return event;
    if (output.stopping.load()) return std::nullopt;
    output.news.wait(seen);  // returns at once if anything was announced since `seen`
  }
}

TimePoint QuietUntil(const Output& output) {
  return TimePoint(std::chrono::nanoseconds(output.quiet_until.load(std::memory_order_acquire)));
}

// Renders and writes the sound, paced by the clock: a device that takes data faster than real
// time still gets real-time sound, and the thread never spins. Each wake renders up to the
// margin behind the clock, or, while the game sleeps without a sound, up to the end of that
// sleep, and the thread sleeps again until the device has only the slack left to play: a
// throw's click and the silence after it cost one wake. When the game waits for a key, after
// a while of silence, and until the first tone, the device is stopped; a tone starts it
// afresh.
void Play(Output& output, snd_pcm_t* pcm, std::int64_t buffer_frames) {
  const auto buffer = std::chrono::nanoseconds(buffer_frames * 1'000'000'000 / kSampleRate);
  while (output.queue.Pop()) {
    // Clicks made while the device was opening stay silent.
  }
  output.ready.store(true);
  // Frame 0 plays kLatency after it is due: the first write holds what lies in between.
  ToneRenderer renderer(kSampleRate, Clock::now() - kLatency);
  TimePoint last_news{};  // long ago: the device rests until the first tone
  TimePoint played_by{};  // the sound of the events taken so far has played by then
  std::vector<std::int16_t> samples;
  for (;;) {
    const bool last = output.stopping.load();
    const TimePoint quiet = QuietUntil(output);  // both before the events they follow
    const bool rest_asked = output.rest_asked_at.load() == output.news.load();
    while (const auto event = output.queue.Pop()) {
      renderer.Add(*event);
      last_news = Clock::now();
      played_by = last_news + kLatency;
    }
    if (!last && renderer.Silent() && (rest_asked || Clock::now() - last_news > kRestAfter)) {
      if (Clock::now() < played_by) {  // the end of the last tone is still to be heard
        SleepUntil(played_by);
        continue;
      }
      snd_pcm_drop(pcm);  // the device holds nothing but silence
      const auto event = AwaitNews(output);
      if (!event || snd_pcm_prepare(pcm) < 0) return;
      // The tone that woke the thread was made a moment ago: it lies ahead of the latency.
      renderer = ToneRenderer(kSampleRate, Clock::now() - kLatency);
      renderer.Add(*event);
      last_news = Clock::now();
      continue;
    }
    const TimePoint now = Clock::now();
    if (renderer.Position() < now - kLatency) {
      // After a stall, or on a device slower than the clock, the device has run dry: what is
      // overdue is dropped, so that the sound does not fall ever further behind the game.
      samples.resize(static_cast<std::size_t>(renderer.FramesUntil(now - kLatency)));
      renderer.Render(samples);
    }
    // The last stretch runs up to the stop: what was played before the end is all heard. No
    // more than the device has room for.
    const TimePoint known = last ? now : std::max(now - kMargin, quiet);
    samples.resize(static_cast<std::size_t>(
        renderer.FramesUntil(std::min(known, now - kLatency + buffer - kSlack))));
    renderer.Render(samples);
    if (!WriteSamples(pcm, samples) || last) return;
    SleepUntil(renderer.Position() + kLatency - kSlack);
  }
}

// The device plays as soon as it has sound, kLatency behind: it starts at once.
bool StartAtOnce(snd_pcm_t* pcm) {
  snd_pcm_sw_params_t* params = nullptr;
  snd_pcm_sw_params_alloca(&params);
  return snd_pcm_sw_params_current(pcm, params) == 0 &&
         snd_pcm_sw_params_set_start_threshold(pcm, params, 1) == 0 &&
         snd_pcm_sw_params(pcm, params) == 0;
}

void PlayOnDevice(std::shared_ptr<Output> output) {
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) == 0) {
    snd_pcm_uframes_t buffer_frames = 0;
    snd_pcm_uframes_t period_frames = 0;
    if (!output->stopping.load() &&
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate,
                           1, kBufferMicroseconds) == 0 &&
        snd_pcm_get_params(pcm, &buffer_frames, &period_frames) == 0 && buffer_frames > 0 &&
        StartAtOnce(pcm)) {
      Play(*output, pcm, static_cast<std::int64_t>(buffer_frames));
    }
    snd_pcm_close(pcm);
  }
  output->Finish();
}

class AlsaSpeaker : public Speaker {
 public:
  explicit AlsaSpeaker(std::shared_ptr<Output> output) : output_(std::move(output)) {}
  ~AlsaSpeaker() override { output_->Stop(); }
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  void ToneOn(int hertz) override {
    output_->queue.Push({Clock::now(), hertz});
    output_->Announce();
  }
  void ToneOff() override {
    output_->queue.Push({Clock::now(), 0});
    output_->Announce();
  }
  // No wake for these: the thread reads them when it wakes anyway.
  void Rest() override { output_->rest_asked_at.store(output_->news.load()); }
  bool Ready() const override { return output_->ready.load(); }
  void QuietUntil(TimePoint time) override {
    output_->quiet_until.store(
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count(),
        std::memory_order_release);
  }

 private:
  std::shared_ptr<Output> output_;
};

}  // namespace

std::unique_ptr<Speaker> OpenAlsaSpeaker() {
  PrepareOnce();
  auto output = std::make_shared<Output>();
  try {
    // Detached: at exit a device still opening is left behind, never waited for long.
    std::thread(PlayOnDevice, output).detach();
  } catch (const std::system_error&) {
    return OpenSilentSpeaker();
  }
  Register(output);
  return std::make_unique<AlsaSpeaker>(std::move(output));
}

}  // namespace dalvo
