// A speech server for the tests: speech-dispatcher's SSIP over a Unix socket, answering as
// the real server does, recording every SPEAK (its text), CHAR (its character) and CANCEL. It can
// also take connections and never answer, and die mid-game.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dalvo::testing {

class FakeSpeechServer {
 public:
  // kEndlessReply answers every SPEAK with reply lines that never end.
  enum class Manner { kAnswers, kNeverAnswers, kEndlessReply };
  struct Request {
    std::string command;  // "SPEAK", "CHAR" or "CANCEL"
    std::string text;     // what SPEAK or CHAR was given
    std::chrono::steady_clock::time_point at;
  };

  explicit FakeSpeechServer(Manner manner = Manner::kAnswers);
  ~FakeSpeechServer();
  FakeSpeechServer(const FakeSpeechServer&) = delete;
  FakeSpeechServer& operator=(const FakeSpeechServer&) = delete;

  // For SPEECHD_ADDRESS.
  std::string Address() const { return "unix_socket:" + path_; }
  std::vector<Request> Requests() const;
  // The texts of every SPEAK, in order.
  std::vector<std::string> Spoken() const;
  // Waits until `done` holds for the requests, or `timeout`; returns whether it held.
  bool AwaitRequests(const std::function<bool(const std::vector<Request>&)>& done,
                     std::chrono::milliseconds timeout) const;
  bool AwaitSpoken(const std::string& part, std::chrono::milliseconds timeout) const;
  // Closes every connection and the socket, as a server that crashed.
  void Die();

 private:
  struct Client {
    int fd;
    std::string pending;   // bytes not yet a whole line
    bool in_text = false;  // between SPEAK's 230 and the line holding a single dot
    std::string text;
  };
  void Serve();
  void Handle(Client& client, const std::string& line);
  void Reply(Client& client, const std::string& reply);

  Manner manner_;
  std::string directory_;
  std::string path_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Request> requests_;
  std::vector<Client> clients_;
  int next_message_ = 1;
  std::thread thread_;
};

// The ways a speech server lets the game down, with what the game then says of it: none at the
// address given, one that takes the connection and never answers, one that dies mid-game, one
// that answers a SPEAK with a reply that never ends.
struct SpeechServerFault {
  const char* what;
  FakeSpeechServer::Manner manner;
  bool missing;  // nothing listens at the address the game is given
  bool dies;     // the test stops the server once the game has spoken to it
  const char* notice;
};
inline constexpr SpeechServerFault kSpeechServerFaults[] = {
    // The library may still be trying to start a server of its own when the game ends.
    {"no server", FakeSpeechServer::Manner::kAnswers, true, false, ""},
    {"never answers", FakeSpeechServer::Manner::kNeverAnswers, false, false,
     "no speech server answered"},
    {"dies", FakeSpeechServer::Manner::kAnswers, false, true, "stopped answering"},
    {"endless reply", FakeSpeechServer::Manner::kEndlessReply, false, false, "never ended"},
};

}  // namespace dalvo::testing
