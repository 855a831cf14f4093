// The user's own speech server, which the voice starts where none runs: a server that starts
// and speaks is left to end by itself; one the voice started that cannot speak (it takes the
// connection and never answers, and ignores SIGTERM, as a server stuck without an audio
// device does) is not left behind; a server that is not installed is named.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "speech/speechd/speechd_voice.h"

namespace dalvo {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Started as speech-dispatcher is: `--spawn --communication-method unix_socket --socket-path
// PATH`. It leaves a server running on PATH, writes the server's pid beside the socket and
// ends; the server answers SSIP, or (stuck) takes connections and says nothing. Either
// ignores SIGTERM.
constexpr const char* kServerScript = R"script(#!/bin/sh
path=$5
mkdir -p "$(dirname "$path")"
python3 -c '
import os, signal, socket, sys
signal.signal(signal.SIGTERM, signal.SIG_IGN)
listener = socket.socket(socket.AF_UNIX)
listener.bind(sys.argv[1])
listener.listen(4)
open(sys.argv[1] + ".pid", "w").write(str(os.getpid()))
while True:
    client, _ = listener.accept()
    if sys.argv[2] == "stuck":
        continue
    text = False
    for line in client.makefile("rb"):
        line = line.rstrip(b"\r\n")
        if text:
            if line == b".":
                text = False
                client.sendall(b"225-1\r\n225 OK MESSAGE QUEUED\r\n")
        elif line == b"SPEAK":
            text = True
            client.sendall(b"230 OK RECEIVING DATA\r\n")
        else:
            client.sendall(b"208 OK\r\n")
' "$path" MANNER </dev/null >/dev/null 2>&1 &
exit 0
)script";

class SpeechServerStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = std::filesystem::temp_directory_path() / "dalvo-spawn-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    unsetenv("SPEECHD_ADDRESS");
    setenv("XDG_RUNTIME_DIR", directory_.c_str(), 1);
  }
  void TearDown() override {
    if (const pid_t pid = ServerPid(); pid > 0) kill(pid, SIGKILL);
    std::filesystem::remove_all(directory_);
  }
  void UseServer(const std::string& manner) {
    std::string script = kServerScript;
    script.replace(script.find("MANNER"), 6, manner);
    const std::string path = directory_ + "/server";
    std::ofstream(path) << script;
    chmod(path.c_str(), 0755);
    setenv("SPEECHD_CMD", path.c_str(), 1);
  }
  pid_t ServerPid() const {
    std::ifstream file(directory_ + "/speech-dispatcher/speechd.sock.pid");
    pid_t pid = 0;
    file >> pid;
    return pid;
  }
  // Whether the process is gone (or only waits to be reaped) within `wait`.
  static bool Gone(pid_t pid, milliseconds wait) {
    const auto deadline = steady_clock::now() + wait;
    do {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string number, name, state;
      if (!(stat >> number >> name >> state) || state == "Z") return true;
      std::this_thread::sleep_for(milliseconds(20));
    } while (steady_clock::now() < deadline);
    return false;
  }
  bool AwaitServer() const {
    for (int tries = 0; tries < 250 && ServerPid() <= 0; ++tries) {
      std::this_thread::sleep_for(milliseconds(20));
    }
    return ServerPid() > 0;
  }
  std::string directory_;
};

TEST_F(SpeechServerStartTest, OneThatCannotSpeakIsNotLeftBehind) {
  UseServer("stuck");
  auto voice = OpenSpeechDispatcherVoice();
  voice->Speak("first");
  ASSERT_TRUE(AwaitServer());
  const pid_t server = ServerPid();
  std::this_thread::sleep_for(milliseconds(200));  // connected, waiting for an answer
  const auto closing = steady_clock::now();
  voice->Close();
  EXPECT_LT(steady_clock::now() - closing, milliseconds(500));
  EXPECT_NE(voice->Notice().find("no speech server answered"), std::string::npos)
      << voice->Notice();
  EXPECT_TRUE(Gone(server, milliseconds(1000))) << "the stuck server " << server << " still runs";
}

TEST_F(SpeechServerStartTest, OneThatSpeaksIsLeftToEndByItself) {
  UseServer("answers");
  auto voice = OpenSpeechDispatcherVoice();
  voice->Speak("first");
  ASSERT_TRUE(AwaitServer());
  std::this_thread::sleep_for(milliseconds(300));  // connected and spoken to
  voice->Speak("again");
  voice->Close();
  EXPECT_EQ(voice->Notice(), "");
  EXPECT_FALSE(Gone(ServerPid(), milliseconds(200)));
}

TEST_F(SpeechServerStartTest, OneThatIsNotInstalledIsNamed) {
  setenv("SPEECHD_CMD", (directory_ + "/no-such-server").c_str(), 1);
  bool told = false;
  auto voice = OpenSpeechDispatcherVoice([&told] { told = true; });
  voice->Speak("first");
  const auto deadline = steady_clock::now() + milliseconds(2000);
  while (voice->Notice().empty() && steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  voice->Close();
  EXPECT_NE(voice->Notice().find("is not installed"), std::string::npos) << voice->Notice();
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace dalvo
