#include "highscores/table_text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace dalvo {

std::string TableText(const GameState& state) {
  std::string text;
  for (int entry = 1; entry <= kTableEntries; ++entry) {
    text += state.HighScoreNames[entry].str();
    text += "\r\n";
    text += std::to_string(state.HighScores[entry]);
    text += "\r\n";
  }
  return text;
}

std::vector<TableEntry> EntriesOfTableText(const std::string& text) {
  std::vector<TableEntry> entries;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t name_end = text.find("\r\n", at);
    const std::size_t score_end = text.find("\r\n", name_end + 2);
    const std::string score = text.substr(name_end + 2, score_end - name_end - 2);
    entries.push_back({text.substr(at, name_end - at), static_cast<Integer>(std::stoi(score))});
    at = score_end + 2;
  }
  return entries;
}

namespace {

// A file of long lines is read in blocks of this size; the player's Ctrl-C is looked for
// between them.
constexpr std::size_t kBlockSize = 64 * 1024;

// Reads the file a block at a time. A line ends at a carriage return (with a line feed
// directly after it) or at a lone line feed; the end of the file ends a line too, so
// missing lines read as empty. A failed read ends the reading as the end of the file would,
// and is reported.
class TableReader {
 public:
  TableReader(Console& console, int fd) : console_(console), fd_(fd), buffer_(kBlockSize) {}

  TableRead Read(GameState& into) {
    for (int entry = 1; entry <= kTableEntries && !Stopped(); ++entry) {
      entry_ = entry;
      into.HighScoreNames[entry] = ReadName();
      SkipLine();
      if (!ReadScore(entry, into.HighScores[entry])) break;
      SkipLine();
    }
    return result_;
  }

 private:
  static bool EndsLine(int c) { return c == '\r' || c == '\n' || c == EOF; }

  bool Stopped() const { return result_.outcome != TableRead::Outcome::kRead; }

  // Makes the next block current; false at the end of the file or after a failed read.
  bool Fill() {
    if (at_end_ || Stopped()) return false;
    if (read_so_far_ >= kMaxTableBytes) {
      Malformed(entry_, line_, "the file goes on far longer than a table");
      return false;
    }
    console_.ExitIfInterrupted();
    ssize_t got =
        read(fd_, buffer_.data(), std::min(buffer_.size(), kMaxTableBytes - read_so_far_));
    int error = errno;
    while (got < 0 && error == EINTR) {
      console_.ExitIfInterrupted();
      got = read(fd_, buffer_.data(), buffer_.size());
      error = errno;
    }
    if (got > 0) {
      read_so_far_ += static_cast<std::size_t>(got);
      next_ = 0;
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      at_end_ = true;
    } else {
      result_.outcome = TableRead::Outcome::kSystemError;
      result_.error = error;
    }
    return false;
  }

  int Peek() {
    if (next_ == end_ && !Fill()) return EOF;
    return static_cast<unsigned char>(buffer_[next_]);
  }

  int Take() {
    const int c = Peek();
    if (c == EOF) return c;
    ++next_;
    if (c == '\r' || (c == '\n' && previous_ != '\r')) ++line_;
    previous_ = c;
    return c;
  }

  // The characters up to the end of the line, of which the first 20 are kept.
  std::string ReadName() {
    std::string name;
    while (name.size() < kHighScoreNameLength && !EndsLine(Peek())) {
      name.push_back(static_cast<char>(Take()));
    }
    return name;
  }

  // Goes past the rest of the line and its end; the rest is searched, never looked at.
  void SkipLine() {
    bool at_line_end = false;
    while (!at_line_end && (next_ < end_ || Fill())) {
      const char* start = buffer_.data() + next_;
      const std::size_t left = end_ - next_;
      const std::size_t length = LineLength(start, left);
      if (length > 0) previous_ = 'x';  // anything but a carriage return
      next_ += length;
      at_line_end = length < left;
    }
    if (Take() == '\r' && Peek() == '\n') Take();
  }

  // How many of the `size` characters at `start` come before the first line end.
  static std::size_t LineLength(const char* start, std::size_t size) {
    const void* carriage_return = std::memchr(start, '\r', size);
    const std::size_t limit =
        carriage_return != nullptr ? static_cast<const char*>(carriage_return) - start : size;
    const void* line_feed = std::memchr(start, '\n', limit);
    return line_feed != nullptr ? static_cast<const char*>(line_feed) - start : limit;
  }

  // Blanks and line ends are skipped, then the run of characters above code 32 must be a
  // signed 16-bit decimal number; at the end of the file the score is 0. False when the
  // score is no such number: the reading stops there.
  bool ReadScore(int entry, Integer& score) {
    score = 0;
    while (Peek() != EOF && Peek() <= ' ') Take();
    if (Peek() == EOF) {
      if (Stopped()) return false;
      // Missing lines read as empty, but text with no score at all is no table.
      if (entry == 1 && read_so_far_ > 0) return Malformed(entry, line_, "the file holds no score");
      return true;
    }
    const int line = line_;
    bool negative = false;
    bool digits = false;
    long value = 0;  // capped, so a long run of digits cannot overflow it
    for (bool first = true; Peek() != EOF && Peek() > ' '; first = false) {
      const int c = Take();
      if (first && (c == '-' || c == '+')) {
        negative = c == '-';
      } else if (c >= '0' && c <= '9') {
        digits = true;
        if (value <= 32768) value = value * 10 + (c - '0');
      } else {
        return Malformed(entry, line, "the score is not a number");
      }
    }
    if (Stopped()) return false;
    if (!digits) return Malformed(entry, line, "the score is not a number");
    if (negative) value = -value;
    if (value < INT16_MIN || value > INT16_MAX) {
      return Malformed(entry, line, "the score is outside -32768 to 32767");
    }
    score = static_cast<Integer>(value);
    return true;
  }

  bool Malformed(int entry, int line, const char* problem) {
    result_.outcome = TableRead::Outcome::kMalformed;
    result_.entry = entry;
    result_.line = line;
    result_.problem = problem;
    return false;
  }

  Console& console_;
  int fd_;
  std::vector<char> buffer_;
  std::size_t next_ = 0;  // the next character in buffer_
  std::size_t end_ = 0;   // where the current block ends in buffer_
  bool at_end_ = false;
  std::size_t read_so_far_ = 0;
  int entry_ = 1;
  int previous_ = EOF;
  int line_ = 1;
  TableRead result_;
};

}  // namespace

TableRead ReadTable(Console& console, int fd, GameState& into) {
  return TableReader(console, fd).Read(into);
}

}  // namespace dalvo
