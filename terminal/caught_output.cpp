#include "terminal/caught_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/visible_text.h"

namespace dalvo {

namespace {

// A sanitizer's report is written to standard error as the program fails: it must reach
// the developer, so those builds catch nothing.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCatch = false;
#else
constexpr bool kCatch = true;
#endif

}  // namespace

void CaughtOutput::Start() {
  if (!kCatch || saved_ >= 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  // The writers never wait: once the pipe is full (64 KiB), the rest is refused with EAGAIN.
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_ < 0 || dup2(ends[1], STDERR_FILENO) < 0) {
    if (saved_ >= 0) close(saved_);
    saved_ = -1;
    close(ends[0]);
    close(ends[1]);
    return;
  }
  close(ends[1]);
  reading_ = ends[0];
}

std::string CaughtOutput::Stop() {
  if (saved_ < 0) return {};
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  saved_ = -1;
  std::string kept;
  std::size_t total = 0;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(reading_, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
    if (kept.size() < kMostBytes) {
      kept.append(buffer, std::min(static_cast<std::size_t>(got), kMostBytes - kept.size()));
    }
  }
  close(reading_);
  reading_ = -1;
  return CaughtReport(kept, total);
}

std::string CaughtReport(const std::string& bytes, std::size_t total) {
  if (total == 0) return {};
  std::string report = "triple-dalvo: while the game ran, a library wrote:\n";
  std::size_t shown = 0;  // the bytes of `bytes` shown
  int lines = 0;
  while (shown < bytes.size() && lines < CaughtOutput::kMostLines) {
    std::size_t end = bytes.find('\n', shown);
    if (end == std::string::npos) end = bytes.size();
    const std::size_t length = std::min(end - shown, CaughtOutput::kMostLineBytes);
    report += "  " + VisibleText(std::string_view(bytes).substr(shown, length)) + "\n";
    shown += length;
    if (shown == end && end < bytes.size()) ++shown;  // the line break
    ++lines;
  }
  if (shown < total) report += "  (and " + std::to_string(total - shown) + " bytes more)\n";
  return report;
}

}  // namespace dalvo
