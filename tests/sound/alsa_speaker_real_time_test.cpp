// The speaker end to end, through ALSA's own `file` device: each run is a process of its own
// with an ALSA configuration written here (ALSA reads it once per process).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "sound/sound_runs.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/real_time.h"

extern char** environ;

namespace dalvo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildResult;
using testing::ReadBytes;
using testing::SoundRuns;

constexpr int kClicks = 8;
constexpr double kClickMs = 52.0;  // 2 ms of tone and 50 ms of silence
constexpr std::int64_t kFramesPerMs = 48;

class SoundOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef DALVO_HAVE_ALSA
    GTEST_SKIP() << "built without ALSA: the speaker keeps silent";
#endif
    std::string pattern = (fs::temp_directory_path() / "dalvo-sound-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    capture_ = dir_ / "capture.raw";
    std::ofstream(dir_ / "capture.conf") << "pcm.!default {\n"
                                            "  type file\n"
                                            "  slave.pcm { type null }\n"
                                            "  file \""
                                         << capture_.string()
                                         << "\"\n"
                                            "  format raw\n"
                                            "}\n";
    std::ofstream(dir_ / "empty.conf");
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // A run of the clicking helper, with how long its exit took once its output was out.
  struct Clicked : ChildResult {
    double exit_ms = 0;
  };

  // Runs the clicking helper with `config` as ALSA's whole configuration, plus `settings`, in
  // an environment without the caller's sound and SSH settings.
  Clicked Run(const std::string& config, std::vector<std::string> settings,
              const char* mode = "exit") {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      if (!text.starts_with("ALSA_") && !text.starts_with("DALVO_SOUND=") &&
          !text.starts_with("SSH_")) {
        environment.emplace_back(text);
      }
    }
    environment.push_back("ALSA_CONFIG_PATH=" + (dir_ / config).string());
    environment.insert(environment.end(), settings.begin(), settings.end());
    testing::ChildProcess helper({DALVO_SOUND_CLICKS, std::to_string(kClicks), mode},
                                 testing::InEnvironment(environment));
    // Its output comes at once, just before the exit, and ends with the speaker's line.
    std::string output;
    while (const std::optional<char> byte = helper.ReadByte()) {
      output += *byte;
      const std::size_t last = output.rfind("speaker ");
      if (output.back() == '\n' && last != std::string::npos &&
          (last == 0 || output[last - 1] == '\n')) {
        break;
      }
    }
    const auto out = std::chrono::steady_clock::now();
    Clicked clicked;
    static_cast<ChildResult&>(clicked) = helper.Finish();
    clicked.exit_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - out).count();
    clicked.output = output + clicked.output;
    return clicked;
  }

  // The run ended normally, printed nothing on standard error, and sound slowed none of it:
  // the speaker's calls took a small part of the clicks' time, and the exit was prompt. (The
  // helper's own sleeps and its start wait for the processor on a loaded machine.)
  static void ExpectUndisturbed(const Clicked& outcome) {
    ASSERT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    const std::size_t at = outcome.output.rfind("speaker ");
    ASSERT_NE(at, std::string::npos) << outcome.output;
    const double speaker_ms = std::atof(outcome.output.c_str() + at + 8) / 1000.0;
    EXPECT_LT(speaker_ms, 0.1 * kClicks * kClickMs) << "the speaker held the clicks up";
    EXPECT_LT(outcome.exit_ms, 500) << "the exit was held up";
    // Waits block: the sound thread sleeps between its writes, whatever the device.
    EXPECT_LT(outcome.cpu.count(), outcome.took.count() / 5) << "the process kept busy";
  }

  std::vector<std::int16_t> Captured() const {
    const std::string bytes = ReadBytes(capture_);
    std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
    std::copy(bytes.begin(), bytes.begin() + samples.size() * sizeof(std::int16_t),
              reinterpret_cast<char*>(samples.data()));
    return samples;
  }

  // The capture holds one click per click made, each as long as the time between its two
  // calls and as far from the one before as the calls were, to a millisecond beyond what the
  // helper could see: the speaker stamps each call somewhere between the helper's stamps
  // just before and just after it, a span that a loaded machine widens by preempting the
  // helper there. Says what differs, or nothing.
  std::string ClickMismatch(const ChildResult& outcome) const {
    std::istringstream calls(outcome.output);
    long long total = 0;
    calls >> total;
    const auto runs = SoundRuns(Captured());
    std::ostringstream wrong;
    if (runs.size() != static_cast<std::size_t>(kClicks)) {
      wrong << runs.size() << " clicks captured, " << kClicks << " made";
      return wrong.str();
    }
    constexpr double kSampleMicros = 1000.0 / kFramesPerMs;
    constexpr double kToleranceMicros = 1000;
    double previous_on = 0;
    double previous_on_span = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      double on = 0;
      double on_done = 0;
      double off = 0;
      double off_done = 0;
      if (!(calls >> on >> on_done >> off >> off_done)) {
        return "the helper's calls are missing: " + outcome.output;
      }
      const double length = runs[i].length * kSampleMicros;
      if (std::abs(length - (off - on)) > kToleranceMicros + (on_done - on) + (off_done - off) ||
          runs[i].length < 2 * kFramesPerMs) {
        wrong << "click " << i << " lasts " << length << " us, its calls " << off - on << "; ";
      }
      const double gap = (runs[i].start - (i > 0 ? runs[i - 1].start : 0)) * kSampleMicros;
      if (i > 0 && std::abs(gap - (on - previous_on)) >
                       kToleranceMicros + (on_done - on) + previous_on_span) {
        wrong << "click " << i << " starts " << gap << " us after the last, its call "
              << on - previous_on << "; ";
      }
      previous_on = on;
      previous_on_span = on_done - on;
    }
    // The sound reaches the device up to about the end of the program, after the last click:
    // within half its 50 ms of silence, as a loaded machine may starve the sound thread for
    // a few milliseconds and the thread then drops what is overdue.
    const std::int64_t tail_frames =
        static_cast<std::int64_t>(Captured().size()) - runs.back().start;
    if (tail_frames * kSampleMicros < static_cast<double>(total) - previous_on - 25000) {
      wrong << "the end of the sound was lost at exit";
    }
    return wrong.str();
  }

  // How long, in microseconds, the machine kept the helper's sound thread from a processor
  // while the clicks played (the kernel's count); -1 when the helper does not say.
  static long long Starved(const ChildResult& outcome) {
    const std::size_t at = outcome.output.find("\nstarved ");
    return at == std::string::npos ? -1 : std::atoll(outcome.output.c_str() + at + 9);
  }

  // Whether a run that lost or moved sound may owe it to the machine: its sound thread
  // waited for a processor for a good part of its 10 ms of slack, after which it drops
  // what is overdue so as not to fall behind.
  static bool MachineStarvedTheSound(const ChildResult& outcome) {
    return Starved(outcome) >= kStarvedMicros;
  }

  // Runs the helper until its capture matches its calls. A run whose sound thread the
  // machine starved does not count against the speaker; three that it did not starve, or
  // ten in all, end the tries. When the machine starved every run, the test cannot judge.
  Clicked RunUntilTheClicksMatch(const std::vector<std::string>& settings, const char* mode,
                                 std::string& mismatch) {
    Clicked outcome;
    int unstarved = 0;
    for (int attempt = 0; attempt < 10 && unstarved < 3; ++attempt) {
      fs::remove(capture_);
      outcome = Run("capture.conf", settings, mode);
      mismatch = ClickMismatch(outcome);
      if (mismatch.empty()) return outcome;
      unstarved += MachineStarvedTheSound(outcome) ? 0 : 1;
    }
    if (unstarved == 0) {
      std::printf("every run's sound thread was kept from a processor (%lld us in the last): %s\n",
                  Starved(outcome), mismatch.c_str());
      mismatch.clear();
      starved_every_run_ = true;
    }
    return outcome;
  }

  // 5 ms of the thread's 10 ms slack.
  static constexpr long long kStarvedMicros = 5000;
  bool starved_every_run_ = false;

  fs::path dir_;
  fs::path capture_;
};

// Whether the speaker is told of the silences ahead (as the game's delays tell it) or not.
TEST_F(SoundOutputTest, ThrowSoundsEveryClickWhetherTheSpeakerIsDestroyedOrNot) {
  for (const char* mode : {"exit", "destroy", "unhinted"}) {
    SCOPED_TRACE(mode);
    std::string mismatch;
    const Clicked outcome = RunUntilTheClicksMatch({}, mode, mismatch);
    ExpectUndisturbed(outcome);
    EXPECT_EQ(mismatch, "");
  }
  if (starved_every_run_) GTEST_SKIP() << "the machine starved the sound thread in every run";
}

// Between throws the sound thread sleeps: a second of silence costs it no wake-up (the
// helper's own sleep is the one counted), and the next throw still sounds every click (at
// most three runs that the machine did not starve, ten in all, as a starved sound thread
// drops the overdue click).
TEST_F(SoundOutputTest, RestsBetweenThrows) {
  std::size_t clicks = 0;
  int unstarved = 0;
  for (int attempt = 0; attempt < 10 && unstarved < 3 && clicks != 2u * kClicks; ++attempt) {
    fs::remove(capture_);
    const Clicked outcome = Run("capture.conf", {}, "rest");
    unstarved += MachineStarvedTheSound(outcome) ? 0 : 1;
    ASSERT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0) << outcome.errors;
    const std::size_t at = outcome.output.find("rest ");
    ASSERT_NE(at, std::string::npos) << outcome.output;
    long long cpu = -1;
    long wakeups = -1;
    std::istringstream(outcome.output.substr(at + 5)) >> cpu >> wakeups;
    // A thread that woke to play the silence would show in the wake-ups; one that spun, in
    // the processor time, most of the second. The rest's own work is a fraction of a
    // millisecond, which a loaded machine's cold caches stretch (1.3 ms seen on two cores).
    EXPECT_LE(wakeups, 2);
    EXPECT_LT(cpu, 50'000) << "us of the silence's second";
    clicks = SoundRuns(Captured()).size();
  }
  if (clicks != 2u * kClicks && unstarved == 0) {
    GTEST_SKIP() << "the machine starved the sound thread in every run";
  }
  EXPECT_EQ(clicks, 2u * kClicks);
}

TEST_F(SoundOutputTest, NoDeviceKeepsSilentAndQuiet) {
  ExpectUndisturbed(Run("empty.conf", {}));
}

TEST_F(SoundOutputTest, SettingsChooseWhetherToPlay) {
  struct Case {
    std::vector<std::string> settings;
    bool plays;
  };
  const Case cases[] = {
      {{"DALVO_SOUND=off"}, false},
      {{"SSH_CONNECTION=10.0.0.1 50000 10.0.0.2 22"}, false},
      {{"SSH_TTY=/dev/pts/3"}, false},
      {{"SSH_CONNECTION=10.0.0.1 50000 10.0.0.2 22", "DALVO_SOUND=on"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.settings));
    if (c.plays) {
      std::string mismatch;
      const Clicked outcome = RunUntilTheClicksMatch(c.settings, "exit", mismatch);
      ExpectUndisturbed(outcome);
      EXPECT_EQ(mismatch, "");
      if (starved_every_run_) std::printf("the playing case could not be judged\n");
    } else {
      fs::remove(capture_);
      ExpectUndisturbed(Run("capture.conf", c.settings));
      EXPECT_FALSE(fs::exists(capture_)) << "the sound device was opened";
    }
  }
}

}  // namespace
}  // namespace dalvo
