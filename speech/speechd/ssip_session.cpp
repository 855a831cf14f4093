/*
 * Holds an SSIP conversation over a stream socket and opens such a socket. Command and Speak write
 * through Send, then Accepted takes the reply's code from ReadReply, which reads lines from
 * ReadLine, and that fills pending_ from the socket. ReadReply sets the allowance and deadline
 * that ReadLine spends. Failures come back as false or 0 with the reason in why_.
 */
#include "speech/speechd/ssip_session.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dalvo {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsEvent(std::string_view line) {
  return !line.empty() && line[0] == '7';
}

// A reply line is three digits, then '-' (more follow) or ' ' (the last).
bool IsLastLine(std::string_view line) {
  return line.size() >= 4 && line[3] == ' ';
}

// Zero stands for a line without a code, which ReadReply treats as a failure; "250 OK" builds up
// 2, 25, 250.
int Code(std::string_view line) {
  if (line.size() < 3) return 0;
  int code = 0;
  for (int index = 0; index < 3; ++index) {
    const char digit = line[static_cast<std::size_t>(index)];
    if (digit < '0' || digit > '9') return 0;
    code = code * 10 + (digit - '0');
  }
  return code;
}

}  // namespace

std::string SsipSpeechData(std::string_view utf8) {
  std::string data;
  bool line_start = true;
  for (std::size_t index = 0; index < utf8.size(); ++index) {
    const char character = utf8[index];
    if (character == '\r' || character == '\n') {
      // CR LF, a lone CR and a lone LF are each one line break.
      if (character == '\r' && index + 1 < utf8.size() && utf8[index + 1] == '\n') ++index;
      data += kLineEnd;
      line_start = true;
      continue;
    }
    // A line of the text holding just a dot would otherwise end the message early, and what
    // follows would be read as commands: "Hi\n.x" goes out as the lines "Hi", "..x" and ".".
    if (line_start && character == '.') data += '.';
    data += character;
    line_start = false;
  }
  data += "\r\n.\r\n";
  return data;
}

SsipSession::~SsipSession() {
  if (socket_ >= 0) close(socket_);
}

bool SsipSession::Fail(std::string why) {
  why_ = std::move(why);
  return false;
}

// One send may take only part of the bytes, so the loop sends the rest. MSG_NOSIGNAL turns a
// connection closed by the server into an error here instead of a SIGPIPE that could end the game.
bool SsipSession::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return Fail("the speech server stopped answering");
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool SsipSession::Accepted(std::string_view what) {
  const int code = ReadReply();
  if (code == 0) return false;
  if (code / 100 != 2) {
    return Fail("the speech server refused " + std::string(what) + " (" + std::to_string(code) +
                ")");
  }
  return true;
}

bool SsipSession::Command(std::string_view command) {
  return Send(std::string(command) + std::string(kLineEnd)) &&
         Accepted(command.substr(0, command.find(' ')));
}

// The text waits for SPEAK to be accepted: after a refusal the server would take its lines for
// commands.
bool SsipSession::Speak(std::string_view utf8) {
  return Command("SPEAK") && Send(SsipSpeechData(utf8)) && Accepted("the text");
}

int SsipSession::ReadReply() {
  // Set once for the whole reply, so neither many lines nor a run of events can stretch it. Speak
  // reads two replies and so gets both bounds afresh for the second.
  allowance_ = kMostPerCommand;
  reply_deadline_ = std::chrono::steady_clock::now() + kReplyTime;
  std::string line;
  for (;;) {
    if (!ReadLine(line)) return 0;
    if (IsEvent(line)) continue;  // an event of an earlier message, not this reply
    const int code = Code(line);
    if (code == 0) {
      Fail("the speech server sent something else than SSIP");
      return 0;
    }
    if (IsLastLine(line)) return code;
  }
}

bool SsipSession::ReadLine(std::string& line) {
  for (;;) {
    // Lines already received are handed out before the bounds are checked, and bytes after the
    // line end stay for the next call.
    if (const std::size_t end = pending_.find(kLineEnd); end != std::string::npos) {
      line = pending_.substr(0, end);
      pending_.erase(0, end + kLineEnd.size());
      return true;
    }
    if (allowance_ == 0) return Fail("the speech server's reply never ended");
    const auto left = reply_deadline_ - std::chrono::steady_clock::now();
    // Rounded up, so that 0.4 ms left still waits 1 ms. Past the deadline poll is not called,
    // since a negative timeout would make it wait without end.
    const int wait_ms =
        static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    struct pollfd readable = {socket_, POLLIN, 0};
    const int ready = wait_ms > 0 ? poll(&readable, 1, wait_ms) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return Fail("the speech server did not answer in time");
    char buffer[512];
    // Capped so that the subtraction below cannot wrap around.
    const ssize_t got = recv(socket_, buffer, std::min(sizeof(buffer), allowance_), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Fail("the speech server stopped answering");
    allowance_ -= static_cast<std::size_t>(got);
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

// The caller owns the descriptor returned. A unix path wins over host and port, and `missing` can
// turn true for it alone.
int ConnectToSpeechServer(const SpeechAddress& address, std::string& why, bool& missing) {
  missing = false;
  if (!address.unix_path.empty()) {
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    // An equal length is refused too, which leaves room for the closing zero that the cleared
    // struct supplies.
    if (address.unix_path.size() >= sizeof(where.sun_path)) {
      why = "the speech server's socket path is too long";
      return -1;
    }
    std::memcpy(where.sun_path, address.unix_path.data(), address.unix_path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      why = std::string("no socket: ") + std::strerror(errno);
      return -1;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) == 0) return fd;
    // Kept before close, which may change errno.
    const int error = errno;
    close(fd);
    missing = error == ENOENT || error == ECONNREFUSED;
    why = "no speech server answered at " + address.unix_path + ": " + std::strerror(error);
    return -1;
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int error = getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found);
      error != 0) {
    why = "the speech server's host " + address.host + ": " + gai_strerror(error);
    return -1;
  }
  int fd = -1;
  int error = ECONNREFUSED;
  for (const addrinfo* each = found; each != nullptr && fd < 0; each = each->ai_next) {
    fd = socket(each->ai_family, each->ai_socktype | SOCK_CLOEXEC, each->ai_protocol);
    if (fd >= 0 && connect(fd, each->ai_addr, each->ai_addrlen) != 0) {
      error = errno;
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) {
    why = "no speech server answered at " + address.host + ":" + address.port + ": " +
          std::strerror(error);
  }
  return fd;
}

}  // namespace dalvo
