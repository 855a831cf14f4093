#include "speech/speechd/speechd_voice.h"

#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#if __has_include(<speech-dispatcher/libspeechd.h>)
#include <speech-dispatcher/libspeechd.h>
#elif __has_include(<libspeechd.h>)
#include <libspeechd.h>
#else
#error "libspeechd.h not found: install the Debian package libspeechd-dev"
#endif

namespace dalvo {

namespace {

using std::chrono::milliseconds;

// At the end, how long what was handed over may take to reach the server, and how long the
// thread may then take to let go once its socket is shut down; a hung server costs no more.
constexpr milliseconds kDeliveryAtClose{80};
constexpr milliseconds kLetGo{20};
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
  int socket = -1;      // the connection's while it is open, for the shutdown at close
  std::string failure;  // why speech stopped or never started
};

void Converse(Mailbox& box, SPDConnection* connection) {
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
    bool ok = !spoke || !sentence.manner.cut_short || spd_cancel(connection) == 0;
    if (sentence.manner.letter) {
      ok = ok && spd_char(connection, SPD_MESSAGE, sentence.text.c_str()) >= 0;
    } else {
      ok = ok && spd_say(connection, SPD_MESSAGE, sentence.text.c_str()) >= 0;
    }
    spoke = true;
    std::lock_guard lock(box.mutex);
    box.sending = false;
    box.changed.notify_all();
    if (!ok) {
      if (!box.closing) box.failure = "the speech server stopped answering";
      return;
    }
  }
}

void TalkToServer(std::shared_ptr<Mailbox> box, bool may_start_server) {
  char* error = nullptr;
  SPDConnection* connection = spd_open2("triple-dalvo", "game", nullptr, SPD_MODE_SINGLE, nullptr,
                                        may_start_server ? 1 : 0, &error);
  if (connection != nullptr) {
    {
      std::lock_guard lock(box->mutex);
      box->connected = true;
      box->socket = connection->socket;
    }
    Converse(*box, connection);
    {
      std::lock_guard lock(box->mutex);
      box->socket = -1;  // before the close, so the shutdown never meets another file
    }
    spd_close(connection);
  }
  std::lock_guard lock(box->mutex);
  if (connection == nullptr) {
    box->failure = error != nullptr ? error : "no speech server answered";
    // The library's message may end in a line break.
    while (!box->failure.empty() && box->failure.back() == '\n') box->failure.pop_back();
  }
  std::free(error);
  box->finished = true;
  box->changed.notify_all();
}

class SpeechDispatcherVoice final : public Voice {
 public:
  SpeechDispatcherVoice() : box_(std::make_shared<Mailbox>()) {
    // The thread takes no signal: they stay the terminal's, and a write to a server that has
    // gone fails with EPIPE instead of ending the game.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    // The user's own server is started where none runs, as every client does; a server
    // named by SPEECHD_ADDRESS is one the user runs, and none is started in its place.
    const char* address = std::getenv("SPEECHD_ADDRESS");
    const bool may_start_server = address == nullptr || *address == '\0';
    pthread_sigmask(SIG_SETMASK, &all, &before);
    thread_ = std::thread(TalkToServer, box_, may_start_server);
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
    // A server that hangs keeps the thread in a read: shutting the socket down ends it.
    if (box_->socket >= 0) shutdown(box_->socket, SHUT_RDWR);
    const bool finished = box_->changed.wait_until(lock, now + kDeliveryAtClose + kLetGo,
                                                   [this] { return box_->finished; });
    if (!box_->connected && box_->failure.empty()) box_->failure = "no speech server answered";
    lock.unlock();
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

#ifdef __SANITIZE_ADDRESS__
// The client library keeps a few bytes of a failed connection (its glib strings) for good;
// the leak checker of the sanitizer builds is told so, and nothing else.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:g_malloc\n";
}
#endif

std::unique_ptr<Voice> OpenSpeechDispatcherVoice() {
  return std::make_unique<SpeechDispatcherVoice>();
}

}  // namespace dalvo
