/*
 * Runs a small SSIP server on a thread of its own, over a Unix socket in a fresh temporary
 * directory. Serve polls the sockets, cuts what arrives into lines and passes each to Handle,
 * which records the request and replies as the chosen manner allows. Tests read the record from
 * their own threads, so requests and clients are guarded by mutex_, and changed_ wakes those that
 * wait. A byte in the wake pipe ends the thread.
 */
#include "support/fake_speech_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace dalvo::testing {

FakeSpeechServer::FakeSpeechServer(Manner manner) : manner_(manner) {
  char pattern[] = "/tmp/dalvo-speech-XXXXXX";
  // mkdtemp writes the final name over the X's, so the pattern has to be a writable array.
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
  directory_ = pattern;
  path_ = directory_ + "/speechd.sock";
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener_, 8) != 0 || pipe2(wake_, O_CLOEXEC) != 0) {
    throw std::runtime_error("the fake speech server cannot listen");
  }
  // Started last, since Serve uses the listener and the pipe at once; a client can already connect
  // when the constructor returns.
  thread_ = std::thread([this] { Serve(); });
}

// The pipe is closed only after the join, because the thread polls it until it ends.
FakeSpeechServer::~FakeSpeechServer() {
  Die();
  if (thread_.joinable()) thread_.join();
  close(wake_[0]);
  close(wake_[1]);
  std::filesystem::remove_all(directory_);
}

// May return before the connections are closed. Once the thread has cleaned up, listener_ is -1
// and a further call does nothing.
void FakeSpeechServer::Die() {
  std::lock_guard lock(mutex_);
  if (listener_ < 0) return;
  [[maybe_unused]] const auto ignored = write(wake_[1], "x", 1);
  // The thread closes the sockets when it sees the byte; the path goes at once.
  unlink(path_.c_str());
}

void FakeSpeechServer::Serve() {
  for (;;) {
    // Slot 0 is the wake pipe, slot 1 the listener, and clients start at 2. The lock is not held
    // during poll, so tests can read the record while the server is idle.
    std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    {
      std::lock_guard lock(mutex_);
      for (const Client& client : clients_) fds.push_back({client.fd, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    std::lock_guard lock(mutex_);
    if (fds[0].revents != 0) {
      for (const Client& client : clients_) close(client.fd);
      clients_.clear();
      close(listener_);
      listener_ = -1;
      changed_.notify_all();
      return;
    }
    if (fds[1].revents & POLLIN) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) clients_.push_back(Client{fd, {}, false, {}});
    }
    for (std::size_t index = 2; index < fds.size(); ++index) {
      if (fds[index].revents == 0) continue;
      // Looked up by descriptor because accepting and erasing shift clients_. Accepting comes
      // before any close in a round, so a reused number cannot be mistaken for the old client.
      auto client = std::find_if(clients_.begin(), clients_.end(),
                                 [&](const Client& c) { return c.fd == fds[index].fd; });
      char buffer[4096];
      const ssize_t got = read(client->fd, buffer, sizeof(buffer));
      if (got <= 0) {
        close(client->fd);
        clients_.erase(client);
        continue;
      }
      client->pending.append(buffer, static_cast<std::size_t>(got));
      // One read may bring several lines or part of one: after "SPEAK\r\nCANC" the SPEAK is
      // handled and CANC waits for the rest.
      for (auto end = client->pending.find("\r\n"); end != std::string::npos;
           end = client->pending.find("\r\n")) {
        const std::string line = client->pending.substr(0, end);
        client->pending.erase(0, end + 2);
        Handle(*client, line);
      }
    }
  }
}

// Called with mutex_ held by Serve, so it changes the record without locking again.
void FakeSpeechServer::Handle(Client& client, const std::string& line) {
  if (client.in_text) {
    if (line != ".") {
      // A line that starts with a dot has it doubled on the wire.
      client.text +=
          (client.text.empty() ? "" : "\n") + (line.rfind("..", 0) == 0 ? line.substr(1) : line);
      return;
    }
    client.in_text = false;
    requests_.push_back({"SPEAK", client.text, std::chrono::steady_clock::now()});
    changed_.notify_all();
    const std::string id = std::to_string(next_message_++);
    if (manner_ == Manner::kEndlessReply) {
      // Until the client lets go: the sends then fail.
      const std::string more = "225-" + id + " and more\r\n";
      // The hyphen after 225 promises another line, so the reply never completes. The mutex stays
      // held meanwhile: the client must close its end before Requests, Die or the destructor can
      // go on.
      while (send(client.fd, more.data(), more.size(), MSG_NOSIGNAL) > 0) {
      }
      return;
    }
    return Reply(client, "225-" + id + "\r\n225 OK MESSAGE QUEUED");
  }
  std::string upper = line;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "SPEAK") {
    client.in_text = true;
    client.text.clear();
    return Reply(client, "230 OK RECEIVING DATA");
  }
  if (upper.rfind("CHAR ", 0) == 0) {
    // The character is cut from the line as received, not the upper-case copy, so its case is
    // kept.
    requests_.push_back({"CHAR", line.substr(5), std::chrono::steady_clock::now()});
    changed_.notify_all();
    const std::string id = std::to_string(next_message_++);
    return Reply(client, "225-" + id + "\r\n225 OK MESSAGE QUEUED");
  }
  if (upper.rfind("CANCEL", 0) == 0) {
    requests_.push_back({"CANCEL", "", std::chrono::steady_clock::now()});
    changed_.notify_all();
    return Reply(client, "210 OK CANCELED");
  }
  // Only replies; the connection is dropped when a read finds that the client has closed it.
  if (upper == "QUIT") return Reply(client, "231 HAPPY HACKING");
  if (upper.rfind("SET", 0) == 0) return Reply(client, "208 OK SET");
  Reply(client, "200 OK");
}

void FakeSpeechServer::Reply(Client& client, const std::string& reply) {
  // Silence affects replies alone: requests are still recorded, and SPEAK still switches to
  // reading text.
  if (manner_ == Manner::kNeverAnswers) return;
  const std::string bytes = reply + "\r\n";
  [[maybe_unused]] const auto ignored = send(client.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

std::vector<FakeSpeechServer::Request> FakeSpeechServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> FakeSpeechServer::Spoken() const {
  std::vector<std::string> texts;
  // Requests returns a copy and does its own locking, so mutex_ must not be held here.
  for (const Request& request : Requests()) {
    if (request.command == "SPEAK") texts.push_back(request.text);
  }
  return texts;
}

bool FakeSpeechServer::AwaitRequests(const std::function<bool(const std::vector<Request>&)>& done,
                                     std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The condition is tested at once and after each wake-up, with mutex_ held, so done must not
  // call Requests or Spoken on this server.
  return changed_.wait_for(lock, timeout, [&] { return done(requests_); });
}

bool FakeSpeechServer::AwaitSpoken(const std::string& part,
                                   std::chrono::milliseconds timeout) const {
  return AwaitRequests(
      [&](const std::vector<Request>& requests) {
        for (const Request& request : requests) {
          if (request.command == "SPEAK" && request.text.find(part) != std::string::npos) {
            return true;
          }
        }
        return false;
      },
      timeout);
}

}  // namespace dalvo::testing
