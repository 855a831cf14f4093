#include "speech/speechd/speechd_voice.h"

#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "speech/speechd/speechd_address.h"
#include "speech/speechd/speechd_server.h"
#include "speech/speechd/ssip_session.h"

namespace dalvo {

namespace {

using std::chrono::milliseconds;

// At the end, how long what was handed over may take to reach the server, and how long the
// thread may then take to let go once its socket is shut down; a hung server costs no more.
constexpr milliseconds kDeliveryAtClose{80};
constexpr milliseconds kLetGo{20};
// A server the game starts has this long to be ready, as speech-dispatcher's clients allow
// it, and then to take the connection; one the game started that could not speak has this
// long to end on SIGTERM before it is killed.
constexpr milliseconds kServerStart{5000};
constexpr milliseconds kServerListens{2000};
constexpr milliseconds kConnectRetry{50};
constexpr milliseconds kServerStop{100};
// Sentences waiting to be sent while the server is slow to take them; beyond this the oldest
// give way, so a hung server never makes the queue grow without end.
constexpr std::size_t kMostWaiting = 32;

struct Sentence {
  std::string text;
  SpeakManner manner;
};

// What the game and the connection's thread share; it outlives whichever ends last.
struct Mailbox {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Sentence> waiting;  // not yet sent; one that cuts short drops those before it
  bool sending = false;          // a sentence is on its way to the server
  bool closing = false;
  bool finished = false;  // the thread has let go of the connection
  bool connected = false;
  int socket = -1;          // the connection's while it is open, for the shutdown at close
  int server_process = -1;  // the server the game started, while it is held
  std::string failure;      // why speech stopped or never started
  std::function<void()> on_trouble;
};

// The first reason is kept; the game hears of it at once, unless it is closing the voice.
void Trouble(Mailbox& box, const std::string& why) {
  std::function<void()> tell;
  {
    std::lock_guard lock(box.mutex);
    if (box.closing || !box.failure.empty()) return;
    box.failure = why;
    tell = box.on_trouble;
  }
  if (tell) tell();
}

// Only letters, digits and a few marks, so that the name cannot end the command early.
std::string UserName() {
  const struct passwd* entry = getpwuid(getuid());
  std::string name;
  for (const char* each = entry != nullptr ? entry->pw_name : ""; *each != '\0'; ++each) {
    const char c = *each;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    if (plain) name.push_back(c);
  }
  return name.empty() ? "user" : name;
}

// The server at `address`; where it is the user's own and none runs, it is started first.
int Connect(const SpeechAddress& address, std::string& why, bool& started) {
  bool missing = false;
  int socket = ConnectToSpeechServer(address, why, missing);
  if (socket >= 0 || !missing || address.named) return socket;
  if (std::string start = StartSpeechServer(address.unix_path, kServerStart); !start.empty()) {
    why = std::move(start);
    return -1;
  }
  started = true;
  const auto deadline = std::chrono::steady_clock::now() + kServerListens;
  while ((socket = ConnectToSpeechServer(address, why, missing)) < 0 && missing &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kConnectRetry);
  }
  return socket;
}

void Converse(Mailbox& box, SsipSession& session) {
  bool spoke = false;
  for (;;) {
    Sentence sentence;
    {
      std::unique_lock lock(box.mutex);
      box.changed.wait(lock, [&box] { return !box.waiting.empty() || box.closing; });
      if (box.waiting.empty()) return;  // closing, and everything handed over has been sent
      sentence = std::move(box.waiting.front());
      box.waiting.pop_front();
      box.sending = true;
    }
    // Messages of this priority queue up in the server; a cancel drops the one being
    // spoken and those queued behind it.
    bool ok = !spoke || !sentence.manner.cut_short || session.Command("CANCEL SELF");
    if (sentence.manner.letter) {
      // The server names the character; a blank is named by a word.
      ok = ok && session.Command("CHAR " + (sentence.text == " " ? "space" : sentence.text));
    } else {
      ok = ok && session.Speak(sentence.text);
    }
    spoke = true;
    {
      std::lock_guard lock(box.mutex);
      box.sending = false;
      box.changed.notify_all();
    }
    if (!ok) return Trouble(box, session.Why());
  }
}

void TalkToServer(std::shared_ptr<Mailbox> box, SpeechAddress address) {
  std::string why = address.error;
  bool started = false;
  const int socket = why.empty() ? Connect(address, why, started) : -1;
  if (socket >= 0) {
    SsipSession session(socket);
    {
      std::lock_guard lock(box->mutex);
      box->socket = socket;
      if (started) box->server_process = HoldServerProcess(socket);
    }
    const bool greeted =
        session.Command("SET SELF CLIENT_NAME " + UserName() + ":triple-dalvo:game") &&
        session.Command("SET SELF PRIORITY MESSAGE");
    if (greeted) {
      {
        std::lock_guard lock(box->mutex);
        box->connected = true;
      }
      Converse(*box, session);
    } else {
      Trouble(*box, "no speech server answered: " + session.Why());
    }
    std::lock_guard lock(box->mutex);
    box->socket = -1;  // before the session closes it, so the shutdown never meets another file
  } else {
    Trouble(*box, why);
  }
  std::lock_guard lock(box->mutex);
  box->finished = true;
  box->changed.notify_all();
}

class SpeechDispatcherVoice final : public Voice {
 public:
  explicit SpeechDispatcherVoice(std::function<void()> on_trouble)
      : box_(std::make_shared<Mailbox>()) {
    box_->on_trouble = std::move(on_trouble);
    // The thread takes no signal: they stay the terminal's, and a write to a server that has
    // gone fails with EPIPE instead of ending the game.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    thread_ = std::thread(TalkToServer, box_, SpeechAddressFromEnvironment());
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  ~SpeechDispatcherVoice() override { Close(); }

  void Speak(std::string utf8, SpeakManner manner) override {
    std::lock_guard lock(box_->mutex);
    if (box_->closing || box_->finished) return;
    if (manner.cut_short) box_->waiting.clear();
    if (box_->waiting.size() >= kMostWaiting) box_->waiting.pop_front();
    box_->waiting.push_back({std::move(utf8), manner});
    box_->changed.notify_all();
  }

  void Close() override {
    if (!thread_.joinable()) return;
    std::unique_lock lock(box_->mutex);
    box_->closing = true;
    box_->changed.notify_all();
    const auto now = std::chrono::steady_clock::now();
    if (box_->connected) {
      box_->changed.wait_until(lock, now + kDeliveryAtClose, [this] {
        return box_->finished || (box_->waiting.empty() && !box_->sending);
      });
    }
    // A server that hangs keeps the thread in a wait for its reply: the shutdown ends it.
    if (box_->socket >= 0) shutdown(box_->socket, SHUT_RDWR);
    const bool finished = box_->changed.wait_until(lock, now + kDeliveryAtClose + kLetGo,
                                                   [this] { return box_->finished; });
    if (!box_->connected && box_->failure.empty()) box_->failure = "no speech server answered";
    // A server the game started is left to end by itself once the game has gone, as it does;
    // one that could not speak may hang for good, and is ended here.
    const int server = box_->failure.empty() ? -1 : box_->server_process;
    if (server >= 0) box_->server_process = -1;
    lock.unlock();
    StopServerProcess(server, kServerStop);
    // A thread still connecting (to a server that takes the connection and never answers)
    // is left to the end of the process; it shares nothing but the mailbox it holds.
    if (finished) {
      thread_.join();
    } else {
      thread_.detach();
    }
  }

  std::string Notice() override {
    std::lock_guard lock(box_->mutex);
    return box_->failure;
  }

 private:
  std::shared_ptr<Mailbox> box_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<Voice> OpenSpeechDispatcherVoice(std::function<void()> on_trouble) {
  return std::make_unique<SpeechDispatcherVoice>(std::move(on_trouble));
}

}  // namespace dalvo
