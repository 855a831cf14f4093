// The speech-dispatcher voice against the fake server: what it sends, and that a server that
// is missing, never answers or dies never holds up the game, which only ever calls Speak
// and, at its end, Close.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "speech/speechd/speechd_voice.h"
#include "support/fake_speech_server.h"

namespace dalvo {
namespace {

using testing::FakeSpeechServer;
using testing::kSpeechServerFaults;
using Request = FakeSpeechServer::Request;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds kServerWait(5000);
// Far beyond the voice's own bounded waits: only a hang exceeds it.
constexpr milliseconds kHang(3000);

std::unique_ptr<Voice> VoiceAt(const std::string& address) {
  setenv("SPEECHD_ADDRESS", address.c_str(), 1);
  return OpenSpeechDispatcherVoice();
}

std::string Commands(const std::vector<Request>& requests) {
  std::string commands;
  for (const Request& request : requests) {
    commands += (commands.empty() ? "" : " ") + request.command +
                (request.text.empty() ? "" : "(" + request.text + ")");
  }
  return commands;
}

TEST(SpeechDispatcherVoiceTest, SpeaksEachSentenceAndCancelsTheOneBefore) {
  FakeSpeechServer server;
  auto voice = VoiceAt(server.Address());
  voice->Speak("Roll 1: 3 3 5 6 1.");
  ASSERT_TRUE(server.AwaitSpoken("Roll 1", kServerWait));
  voice->Speak("Die 2, a 3, marked.\n.dot é");
  ASSERT_TRUE(server.AwaitSpoken("Die 2", kServerWait));
  voice->Close();
  EXPECT_EQ(Commands(server.Requests()),
            "SPEAK(Roll 1: 3 3 5 6 1.) CANCEL SPEAK(Die 2, a 3, marked.\n.dot é)");
  EXPECT_EQ(voice->Notice(), "");
}

// What the game says by itself queues behind what is being spoken, in order, and a letter
// goes as a character, which the server speaks by its name.
TEST(SpeechDispatcherVoiceTest, AQueuedSentenceFollowsWithoutCancelAndALetterGoesAsACharacter) {
  FakeSpeechServer server;
  auto voice = VoiceAt(server.Address());
  voice->Speak("Title.", {false, false});
  voice->Speak("Press any key.", {false, false});
  ASSERT_TRUE(server.AwaitSpoken("Press any key.", kServerWait));
  voice->Speak("a", {true, true});
  voice->Speak("Ann.", {false, false});
  ASSERT_TRUE(server.AwaitSpoken("Ann.", kServerWait));
  voice->Close();
  EXPECT_EQ(Commands(server.Requests()),
            "SPEAK(Title.) SPEAK(Press any key.) CANCEL CHAR(a) SPEAK(Ann.)");
}

TEST(SpeechDispatcherVoiceTest, ANewerSentenceReplacesOneNotYetSent) {
  FakeSpeechServer server;
  auto voice = VoiceAt(server.Address());
  for (int n = 1; n <= 200; ++n) voice->Speak("sentence " + std::to_string(n));
  ASSERT_TRUE(server.AwaitSpoken("sentence 200", kServerWait));
  voice->Close();
  const std::vector<std::string> spoken = server.Spoken();
  // What was stale when the thread came for the next one was never sent.
  EXPECT_LT(spoken.size(), 200u);
  EXPECT_EQ(spoken.back(), "sentence 200");
}

// None of these may keep Speak or Close waiting, and each says why the game was silent.
TEST(SpeechDispatcherVoiceTest, AMissingHungOrDeadServerNeverHoldsTheGame) {
  for (const auto& c : kSpeechServerFaults) {
    SCOPED_TRACE(c.what);
    FakeSpeechServer server(c.manner);
    const std::string address = c.missing ? server.Address() + ".none" : server.Address();
    const auto started = steady_clock::now();
    auto voice = VoiceAt(address);
    voice->Speak("first");
    if (c.dies) {
      ASSERT_TRUE(server.AwaitSpoken("first", kServerWait));
      server.Die();
    }
    // Written to a socket with nobody at the other end: no SIGPIPE ends the test.
    for (int n = 0; n < 100; ++n) voice->Speak("more " + std::to_string(n));
    // A server that fails by itself: the voice finds out before the game ends.
    if (c.dies || c.manner == FakeSpeechServer::Manner::kEndlessReply) {
      const auto deadline = steady_clock::now() + kServerWait;
      while (voice->Notice().empty() && steady_clock::now() < deadline) voice->Speak("again");
    }
    voice->Close();
    EXPECT_LT(steady_clock::now() - started, (c.dies ? kServerWait : milliseconds(0)) + kHang);
    EXPECT_NE(voice->Notice(), "");
    EXPECT_NE(voice->Notice().find(c.notice), std::string::npos) << voice->Notice();
  }
}

}  // namespace
}  // namespace dalvo
