// The spoken mode in a real terminal (tmux), heard by the fake speech server: what reaches
// the server, the terminal's cursor on the item in focus, the speech keys; and a server that
// is missing, never answers, dies or never ends its reply: the game plays on, keys answered,
// idle CPU 0, and says on the screen at once and after the terminal is given back that
// speech was not available.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "sound/sound_runs.h"
#include "support/fake_speech_server.h"
#include "support/process_cpu.h"
#include "terminal/speech_trouble.h"
#include "terminal/terminal_looks.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {
namespace {

using std::chrono::milliseconds;

std::unique_ptr<TmuxPane> StartSpokenGame(const std::string& address) {
  return std::make_unique<TmuxPane>(
      Wrapped("env SPEECHD_ADDRESS=" + ShellQuote(address) + " " +
              QuickGameCommand({"tmux-256color", "C.UTF-8"}, "--speech")));
}

std::string Cursor(TmuxPane& pane) {
  return pane.Format("#{cursor_x},#{cursor_y}");
}

// Waits for the cursor to reach `where` (0-based x,y), as the terminal shows it.
bool AwaitCursor(TmuxPane& pane, const std::string& where) {
  return pane.Await([&](const PaneGrid&) { return Cursor(pane) == where; });
}

TEST(TerminalSpeechTest, TheServerHearsTheGameAndTheCursorFollowsTheFocus) {
  FakeSpeechServer server;
  auto pane = StartSpokenGame(server.Address());
  ASSERT_TRUE(server.AwaitSpoken("PC-Triple Dalvo, rev 1.05. A dice game", kStepWait));
  pane->SendKeys({"2"});  // the title's key, taken by the menu
  ASSERT_TRUE(server.AwaitSpoken("How many players? 1 to 4.", kTitleWait)) << pane->Dump();
  EXPECT_TRUE(server.AwaitSpoken("Main menu. 1 instructions. 2 play.", kStepWait));
  pane->SendKeys({"1"});
  ASSERT_TRUE(server.AwaitSpoken("Enter the name of player 1", kStepWait));
  pane->SendKeys({"Ann", "Enter"});
  ASSERT_TRUE(server.AwaitSpoken("Ann, turn 1 of 39. Any key rolls the dice.", kStepWait));
  EXPECT_TRUE(AwaitCursor(*pane, "7,15")) << Cursor(*pane);  // on "Roll the Dice"

  pane->SendKeys({"Space"});
  ASSERT_TRUE(server.AwaitSpoken("Select dice to re-roll", kStepWait));
  EXPECT_TRUE(AwaitCursor(*pane, "5,15")) << Cursor(*pane);  // on the re-roll's prompt
  pane->SendKeys({"3"});
  ASSERT_TRUE(server.AwaitSpoken("Die 3, a ", kStepWait));
  EXPECT_TRUE(AwaitCursor(*pane, "14,11")) << Cursor(*pane);  // on die 3's label
  pane->SendKeys({"Enter"});
  ASSERT_TRUE(server.AwaitSpoken("Roll 2: ", kStepWait));
  pane->SendKeys({"Enter"});
  ASSERT_TRUE(server.AwaitSpoken("1X ones, free. Would score", kStepWait));
  // A free cell shows no number: the cursor is on its row's label.
  EXPECT_TRUE(AwaitCursor(*pane, "46,3")) << Cursor(*pane);
  pane->SendKeys({"Down"});
  ASSERT_TRUE(server.AwaitSpoken("1X twos, free. Would score", kStepWait));
  EXPECT_TRUE(AwaitCursor(*pane, "46,4")) << Cursor(*pane);
  pane->SendKeys({"Right"});
  ASSERT_TRUE(server.AwaitSpoken("2X twos, free. Would score", kStepWait));
  EXPECT_TRUE(AwaitCursor(*pane, "46,4")) << Cursor(*pane);

  // Waiting for a key, the game and its voice's thread take no processor time.
  const pid_t game = pane->ChildPid();
  const long before = ProcessCpuTicks(game).value();
  std::this_thread::sleep_for(milliseconds(1000));
  EXPECT_LE(ProcessCpuTicks(game).value() - before, 1);

  // The speech keys: the totals and free cells, and the last words again.
  pane->SendKeys({"C-t"});
  ASSERT_TRUE(server.AwaitSpoken("Ann 0. 1X all free. 2X all free. 3X all free.", kStepWait));
  pane->SendKeys({"C-r"});
  ASSERT_TRUE(server.AwaitRequests(
      [](const std::vector<FakeSpeechServer::Request>& requests) {
        return requests.size() >= 2 && requests.back().command == "SPEAK" &&
               requests.back().text.find("Ann 0.") == 0;
      },
      kStepWait));
  pane->SendKeys({"Enter"});
  ASSERT_TRUE(server.AwaitSpoken("Placed ", kStepWait));
  ASSERT_TRUE(server.AwaitSpoken("Ann, turn 2 of 39", kStepWait));

  // The message of a window too small is spoken too.
  pane->Resize(60, 20);
  EXPECT_TRUE(
      server.AwaitSpoken("Please make the window at least 80 x 24. (it is 60 x 20).", kStepWait))
      << pane->Dump();
  pane->Resize(80, 25);

  // The title and its prompt, at once with speech, went together, and nothing cut them
  // short but the key, whose answer, the menu, came next; every later key cut speech short.
  const auto requests = server.Requests();
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests[0].text.rfind("PC-Triple Dalvo", 0), 0u);
  EXPECT_NE(requests[0].text.find("Press any key to begin."), std::string::npos);
  EXPECT_EQ(requests[1].command, "CANCEL");
  EXPECT_EQ(requests[2].text.rfind("Main menu.", 0), 0u);
  std::size_t cancels = 0;
  for (const auto& request : requests) cancels += request.command == "CANCEL" ? 1 : 0;
  EXPECT_GE(cancels, 10u);
  pane->SendKeys({"C-c"});
  EXPECT_EQ(pane->AwaitWrappedExit(), 255);
  EXPECT_EQ(pane->Capture().find("speech is not available"), std::string::npos);
}

TEST(TerminalSpeechTest, WithoutAWorkingServerTheGamePlaysOnAndSaysSoAfterwards) {
  struct Run {
    std::unique_ptr<FakeSpeechServer> server;
    std::unique_ptr<TmuxPane> pane;
  };
  std::vector<Run> runs;
  for (const auto& c : kSpeechServerFaults) {
    auto server = std::make_unique<FakeSpeechServer>(c.manner);
    auto pane = StartSpokenGame(c.missing ? server->Address() + ".none" : server->Address());
    runs.push_back({std::move(server), std::move(pane)});
  }
  for (std::size_t index = 0; index < runs.size(); ++index) {
    const auto& c = kSpeechServerFaults[index];
    SCOPED_TRACE(c.what);
    TmuxPane& pane = *runs[index].pane;
    // Said at once, over the title's last row, not only after the game.
    if (c.missing) {
      EXPECT_TRUE(pane.AwaitText(25, 1, "Speech is not available: no speech server answered"))
          << pane.Dump();
    }
    if (c.dies) {
      ASSERT_TRUE(runs[index].server->AwaitSpoken("PC-Triple Dalvo", kStepWait));
      runs[index].server->Die();
    }
    // Typed ahead during the title: every key counts.
    pane.SendKeys({"2", "1", "Ann", "Enter"});
    ASSERT_TRUE(pane.AwaitText(16, 8, "Roll the Dice", kTitleWait)) << pane.Dump();
    EXPECT_TRUE(pane.AwaitText(6, 1, "Ann")) << pane.Dump();
    // Waiting for a key, the game and its voice's thread take no processor time.
    const pid_t game = pane.ChildPid();
    const long before = ProcessCpuTicks(game).value();
    std::this_thread::sleep_for(milliseconds(1000));
    EXPECT_LE(ProcessCpuTicks(game).value() - before, 1);
    pane.SendKeys({"Space"});
    ASSERT_TRUE(pane.AwaitText(16, 6, "Select Dice to re-roll")) << pane.Dump();
    pane.SendKeys({"Escape"});  // abandons the game for the menu
    ASSERT_TRUE(pane.AwaitText(4, 10, "Enter the number of your choice:")) << pane.Dump();
    pane.SendKeys({"0"});
    EXPECT_EQ(pane.AwaitWrappedExit(), 0);
    const std::string after = pane.Capture();
    const auto at = after.find("triple-dalvo: speech is not available: ");
    EXPECT_NE(at, std::string::npos) << after;
    if (at != std::string::npos) {
      EXPECT_NE(after.find(c.notice, at), std::string::npos) << after;
    }
  }
}

// The player who cannot see the line hears it: two short falling tones, heard through ALSA
// into a file, as long as kTroubleSignal says, one gap apart.
TEST(TerminalSpeechTest, ASpeakerSignalSaysAtOnceThatSpeechFailed) {
  const std::string directory = std::filesystem::temp_directory_path() / "dalvo-trouble-XXXXXX";
  std::string made = directory;
  ASSERT_NE(mkdtemp(made.data()), nullptr);
  const std::string capture = made + "/capture.raw";
  std::ofstream(made + "/capture.conf")
      << "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" << capture
      << "\"\n  format raw\n}\n";
  auto pane = std::make_unique<TmuxPane>(Wrapped(
      "env DALVO_SOUND=on ALSA_CONFIG_PATH=" + ShellQuote(made + "/capture.conf") +
      " SPEECHD_ADDRESS=" + ShellQuote("unix_socket:" + made + "/none") + " " +
      WithQuickClock(ProgramCommand(GameBinary(), "--speech", "tmux-256color", "C.UTF-8"))));
  ASSERT_TRUE(pane->AwaitText(25, 1, "Speech is not available: ")) << pane->Dump();
  constexpr std::int64_t kPerMs = 48;  // the speaker's 48 kHz
  const auto captured = [&capture] {
    std::ifstream file(capture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  };
  // The tones, played out: until the capture holds a second tone and silence after it, which
  // on a loaded machine may take longer than the signal itself.
  std::vector<testing::SoundRun> runs;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    const std::vector<std::int16_t> samples = captured();
    runs = SoundRuns(samples);
    const bool played = runs.size() >= 2 && static_cast<std::int64_t>(samples.size()) >
                                                runs[1].start + runs[1].length + 50 * kPerMs;
    if (played || std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(milliseconds(50));
  }
  pane->SendKeys({"C-c"});
  EXPECT_EQ(pane->AwaitWrappedExit(), 255);
  std::filesystem::remove_all(made);
  ASSERT_GE(runs.size(), 2u) << runs.size() << " tones heard, the first "
                             << (runs.empty() ? 0 : runs[0].length / kPerMs) << " ms long";
  // The first two tones the game made: nothing sounds before them on this screen.
  for (std::size_t index = 0; index < 2; ++index) {
    EXPECT_NEAR(runs[index].length, kTroubleSignal[index].milliseconds * kPerMs, 10 * kPerMs)
        << index;
  }
  EXPECT_NEAR(runs[1].start - (runs[0].start + runs[0].length),
              kTroubleSignal[0].milliseconds * kPerMs, 15 * kPerMs);
}

// Speech costs a game nothing of its libraries, spoken or not: the voice speaks the server's
// protocol itself, so no client library, glib or ICU is ever mapped.
TEST(TerminalSpeechTest, NoSpeechLibraryIsMappedWithOrWithoutTheSpokenMode) {
  FakeSpeechServer server;
  for (const bool spoken : {false, true}) {
    SCOPED_TRACE(spoken ? "--speech" : "without --speech");
    auto pane =
        spoken
            ? StartSpokenGame(server.Address())
            : std::make_unique<TmuxPane>(Wrapped(QuickGameCommand({"tmux-256color", "C.UTF-8"})));
    ASSERT_TRUE(pane->AwaitText(2, 6, kTitle)) << pane->Dump();
    if (spoken) {
      ASSERT_TRUE(server.AwaitSpoken("PC-Triple Dalvo", kStepWait));
    }
    std::ifstream maps("/proc/" + std::to_string(pane->ChildPid()) + "/maps");
    std::stringstream text;
    text << maps.rdbuf();
    ASSERT_NE(text.str().find("libc.so"), std::string::npos) << "no maps read";
    for (const char* library : {"libspeechd", "libglib", "libpcre2", "libicu", "libdotconf"}) {
      EXPECT_EQ(text.str().find(library), std::string::npos) << library << " is mapped";
    }
    pane->SendKeys({"C-c"});
    EXPECT_EQ(pane->AwaitWrappedExit(), 255);
  }
}

// The real speech-dispatcher, with its dummy output module playing to ALSA's null device, in
// a directory of its own: its own socket, configuration, log and runtime directory.
class RealSpeechDispatcher {
 public:
  static constexpr const char* kServer = "/usr/bin/speech-dispatcher";
  static constexpr const char* kDummyModule = "/usr/lib/speech-dispatcher-modules/sd_dummy";

  RealSpeechDispatcher() {
    std::string pattern = std::filesystem::temp_directory_path() / "dalvo-speechd-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    directory_ = pattern;
    std::filesystem::create_directories(directory_ + "/conf");
    std::filesystem::create_directories(directory_ + "/log");
    std::ofstream(directory_ + "/alsa.conf") << "pcm.!default { type null }\n";
    std::ofstream(directory_ + "/conf/speechd.conf")
        << "LogLevel 5\nAudioOutputMethod \"alsa\"\nAddModule \"dummy\" \"sd_dummy\" \"\"\n"
           "DefaultModule dummy\n";
    const std::string command = "exec env ALSA_CONFIG_PATH=" + directory_ +
                                "/alsa.conf XDG_RUNTIME_DIR=" + directory_ + " HOME=" + directory_ +
                                " " + kServer + " -s -t 0 -l 5 -c unix_socket -S " + Socket() +
                                " -C " + directory_ + "/conf -L " + directory_ + "/log -P " +
                                directory_ + "/pid > " + directory_ + "/output 2>&1";
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      throw std::runtime_error("cannot start speech-dispatcher");
    }
  }
  ~RealSpeechDispatcher() {
    kill(pid_, SIGTERM);  // it ends its output module itself
    waitpid(pid_, nullptr, 0);
    std::filesystem::remove_all(directory_);
  }
  std::string Socket() const { return directory_ + "/speechd.sock"; }
  bool AwaitListening() const {
    for (int tries = 0; tries < 100; ++tries) {
      if (std::filesystem::exists(Socket())) return true;
      std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
  }
  // Whether the server queued a message holding `part` (its log at level 5 says so).
  bool AwaitQueued(const std::string& part, Millis timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
      std::ifstream log(directory_ + "/log/speech-dispatcher.log");
      std::stringstream text;
      text << log.rdbuf();
      const std::string all = text.str();
      for (auto at = all.find("Queueing message |"); at != std::string::npos;
           at = all.find("Queueing message |", at + 1)) {
        if (all.substr(at, all.find('\n', at) - at).find(part) != std::string::npos) return true;
      }
      std::this_thread::sleep_for(milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

 private:
  std::string directory_;
  pid_t pid_ = -1;
};

TEST(TerminalSpeechTest, TheRealSpeechDispatcherQueuesWhatTheGameSays) {
  if (access(RealSpeechDispatcher::kServer, X_OK) != 0 ||
      access(RealSpeechDispatcher::kDummyModule, X_OK) != 0) {
    GTEST_SKIP() << "speech-dispatcher or its dummy module is not installed";
  }
  RealSpeechDispatcher server;
  ASSERT_TRUE(server.AwaitListening());
  auto pane = StartSpokenGame("unix_socket:" + server.Socket());
  ASSERT_TRUE(server.AwaitQueued("PC-Triple Dalvo, rev 1.05.", kStepWait)) << pane->Dump();
  pane->SendKeys({"2", "1", "Ann", "Enter"});
  ASSERT_TRUE(server.AwaitQueued("Ann, turn 1 of 39.", kTitleWait)) << pane->Dump();
  pane->SendKeys({"Space"});
  ASSERT_TRUE(server.AwaitQueued("Roll 1: ", kStepWait));
  pane->SendKeys({"Enter", "Enter"});
  ASSERT_TRUE(server.AwaitQueued("1X ones, free. Would score", kStepWait));
  pane->SendKeys({"Down"});
  ASSERT_TRUE(server.AwaitQueued("1X twos, free. Would score", kStepWait));
  pane->SendKeys({"C-c"});
  EXPECT_EQ(pane->AwaitWrappedExit(), 255);
  EXPECT_EQ(pane->Capture().find("speech is not available"), std::string::npos) << pane->Dump();
}

}  // namespace
}  // namespace dalvo::testing
