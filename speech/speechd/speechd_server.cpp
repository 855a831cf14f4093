/*
 * Launches a speech server through its own command and can later end the server by signal.
 * Processes are held by pidfd, which keeps naming the same process even after its pid is reused.
 * StartSpeechServer reaps only the launcher; once connected, the caller gets the server's
 * descriptor from HoldServerProcess and owns it until StopServerProcess closes it.
 */
#include "speech/speechd/speechd_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace dalvo {

namespace {

int OpenProcess(pid_t pid) {
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

bool Signal(int process, int signal_number) {
  return syscall(SYS_pidfd_send_signal, process, signal_number, nullptr, 0) == 0;
}

// Whether the process ended within `wait`.
bool Ended(int process, std::chrono::milliseconds wait) {
  // A pidfd turns readable when its process ends, even one that is not our child and that waitpid
  // could not watch. A timeout gives 0, a failed poll -1.
  struct pollfd ended = {process, POLLIN, 0};
  int ready = 0;
  do {
    ready = poll(&ended, 1, static_cast<int>(wait.count()));
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

}  // namespace

std::string StartSpeechServer(const std::string& socket_path, std::chrono::milliseconds within) {
  const char* command = std::getenv("SPEECHD_CMD");
  if (command == nullptr || *command == '\0') command = "speech-dispatcher";
  std::vector<std::string> words = {command,       "--spawn",       "--communication-method",
                                    "unix_socket", "--socket-path", socket_path};
  std::vector<char*> argv;
  // These pointers lead into the strings of words, which must stay unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // Nothing of the game's: no terminal to write on or to take signals from, no blocked signals.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  // The mask and defaults set above count only with their flags; SETSID puts the child in a
  // session without a controlling terminal.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  pid_t child = 0;
  const int error = posix_spawnp(&child, command, &files, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    return error == ENOENT
               ? std::string("the speech server ") + command +
                     " is not installed (Debian's package speech-dispatcher)"
               : std::string("the speech server could not be started: ") + std::strerror(error);
  }
  // With --spawn the command leaves its server running and ends once it is ready.
  const int process = OpenProcess(child);
  const bool ended = process >= 0 && Ended(process, within);
  // The child is not reaped yet, so its pid is still its own; without the kill, the waitpid below
  // could block on a hung launcher.
  if (!ended) kill(child, SIGKILL);
  if (process >= 0) close(process);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return ended ? "" : "the speech server did not start in time";
}

int HoldServerProcess(int socket) {
  struct ucred peer {};
  socklen_t size = sizeof(peer);
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0 ||
      peer.uid != getuid()) {
    return -1;
  }
  return OpenProcess(peer.pid);
}

void StopServerProcess(int process, std::chrono::milliseconds grace) {
  if (process < 0) return;
  // The grace is an upper limit: a server that ends after 30 ms costs 30 ms. If SIGTERM cannot be
  // sent, there is no wait and no SIGKILL.
  if (Signal(process, SIGTERM) && !Ended(process, grace)) Signal(process, SIGKILL);
  close(process);
}

}  // namespace dalvo
