// One conversation with a speech server in its protocol, SSIP: a command line, then a reply
// of lines "NNN-..." ending with "NNN ...". Every reply is bounded: a server may send only so
// many bytes for each command and only so slowly, and one that sends more or answers late is
// dropped, with the reason kept. Events the server may send between replies (7xx) are read
// over and counted in the same bound.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "speech/speechd/speechd_address.h"

namespace dalvo {

// The speech text as SSIP carries it: every line break as CR LF, a line that starts with a
// dot given a second one, and the closing line holding a single dot.
std::string SsipSpeechData(std::string_view utf8);

class SsipSession {
 public:
  // The most a server may send in answer to one command (a reply is a few dozen bytes).
  static constexpr std::size_t kMostPerCommand = 4096;
  // How long a reply may take.
  static constexpr std::chrono::milliseconds kReplyTime{3000};

  // Takes a connected socket.
  explicit SsipSession(int socket) : socket_(socket) {}
  ~SsipSession();
  SsipSession(const SsipSession&) = delete;
  SsipSession& operator=(const SsipSession&) = delete;

  // Sends `command` and reads its reply; true when the server accepted it (2xx).
  bool Command(std::string_view command);
  // SPEAK and its text.
  bool Speak(std::string_view utf8);
  // Why the last command failed.
  const std::string& Why() const { return why_; }

 private:
  bool Send(std::string_view bytes);
  // Reads the reply to what was sent; false, saying that it refused `what`, unless 2xx.
  bool Accepted(std::string_view what);
  // The code of the next reply that is not an event; 0 after a failure.
  int ReadReply();
  bool ReadLine(std::string& line);
  bool Fail(std::string why);

  int socket_;
  std::string pending_;  // bytes read and not yet a whole line
  std::size_t allowance_ = 0;
  std::chrono::steady_clock::time_point reply_deadline_;
  std::string why_;
};

// A socket connected to `address`, or -1 with `why` set; `missing` tells that nothing
// listens there (no socket, or one nobody serves).
int ConnectToSpeechServer(const SpeechAddress& address, std::string& why, bool& missing);

}  // namespace dalvo
