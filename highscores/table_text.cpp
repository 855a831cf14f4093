#include "highscores/table_text.h"

#include <cerrno>
#include <cstdio>

#include "highscores/file_error.h"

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

namespace {

// Reads the file a byte at a time with one byte of look-ahead. A line ends at a carriage
// return (with a line feed directly after it) or at a lone line feed; the end of the file
// ends a line too, so missing lines read as empty.
class TableReader {
 public:
  TableReader(Game& game, std::FILE* file) : game_(game), file_(file) {}

  void Read(GameState& into) {
    for (int entry = 1; entry <= kTableEntries; ++entry) {
      into.HighScoreNames[entry] = ReadName();
      SkipLine();
      into.HighScores[entry] = ReadScore(entry);
      SkipLine();
    }
  }

 private:
  static bool EndsLine(int c) { return c == '\r' || c == '\n' || c == EOF; }

  int Peek() {
    if (!peeked_) {
      errno = 0;
      next_ = std::getc(file_);
      if (next_ == EOF && std::ferror(file_)) {
        HighScoreFileError(game_, "cannot read", errno != 0 ? errno : EIO);
      }
      peeked_ = true;
    }
    return next_;
  }

  int Take() {
    const int c = Peek();
    if (c != EOF) peeked_ = false;
    if (c == '\r' || (c == '\n' && previous_ != '\r')) ++line_;
    previous_ = c;
    return c;
  }

  // The characters up to the end of the line, of which the first 20 are kept.
  std::string ReadName() {
    std::string name;
    while (!EndsLine(Peek())) {
      const int c = Take();
      if (name.size() < kHighScoreNameLength) name.push_back(static_cast<char>(c));
    }
    return name;
  }

  void SkipLine() {
    while (!EndsLine(Peek())) Take();
    if (Take() == '\r' && Peek() == '\n') Take();
  }

  // Blanks and line ends are skipped, then the run of characters above code 32 must be a
  // signed 16-bit decimal number; at the end of the file the score is 0.
  Integer ReadScore(int entry) {
    while (Peek() != EOF && Peek() <= ' ') Take();
    const int line = line_;
    if (Peek() == EOF) return 0;
    bool negative = false;
    bool digits = false;
    bool number = true;
    long value = 0;  // capped, so a long run of digits cannot overflow it
    for (bool first = true; Peek() != EOF && Peek() > ' '; first = false) {
      const int c = Take();
      if (first && (c == '-' || c == '+')) {
        negative = c == '-';
      } else if (c >= '0' && c <= '9') {
        digits = true;
        if (value <= 32768) value = value * 10 + (c - '0');
      } else {
        number = false;
      }
    }
    if (!number || !digits) MalformedScoreError(game_, entry, line, "the score is not a number");
    if (negative) value = -value;
    if (value < INT16_MIN || value > INT16_MAX) {
      MalformedScoreError(game_, entry, line, "the score is outside -32768 to 32767");
    }
    return static_cast<Integer>(value);
  }

  Game& game_;
  std::FILE* file_;
  int next_ = EOF;
  bool peeked_ = false;
  int previous_ = EOF;
  int line_ = 1;
};

}  // namespace

void ReadTable(Game& game, GameState& into) {
  std::FILE* file = std::fopen(game.high_score_path.c_str(), "rb");
  if (file == nullptr) HighScoreFileError(game, "cannot open for reading", errno);
  try {
    TableReader(game, file).Read(into);
  } catch (...) {
    std::fclose(file);  // only the scripted device's exit throws; do not leak the handle
    throw;
  }
  if (std::fclose(file) != 0) HighScoreFileError(game, "cannot close", errno);
}

}  // namespace dalvo
