// Fuzzes the reading of the high-score file. Whatever bytes the file holds, the load either
// fills entries 1-20 exactly as the reading rules say, or ends the program with the report
// for a score that is no number, leaving the file as it was; and a loaded table, saved and
// loaded again, comes back unchanged. The rules are written out a second time below, as
// plainly as possible, so the fuzzer checks the reader against them and not only for crashes.
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/scripted_device.h"
#include "highscores/file_error.h"
#include "highscores/high_score_file.h"
#include "highscores/table_text.h"
#include "state/game.h"

namespace {

using namespace dalvo;

struct Table {
  std::array<std::string, kTableEntries> names;
  std::array<int, kTableEntries> scores{};
};

struct Refusal {
  int entry = 0;
  int line = 0;
  std::string problem;
};

// The file's bytes read by the rules: a line ends at CR (a LF right after it goes with it), at
// a lone LF or at the end; a name is the first 20 characters of its line; a score is the next
// run of characters above code 32, after any characters of code 32 or less, line ends
// included, and must be a signed decimal from -32768 to 32767; the end of the file gives 0,
// but a file that is not empty must give the first entry a score.
class RuleReader {
 public:
  explicit RuleReader(std::string_view bytes) : bytes_(bytes) {}

  std::optional<Table> Read(Refusal& refusal) {
    Table table;
    for (int k = 0; k < kTableEntries; ++k) {
      const std::size_t end = LineEnd();
      table.names[static_cast<std::size_t>(k)] = std::string(bytes_.substr(at_, end - at_), 0, 20);
      at_ = end;
      SkipLine();
      while (at_ < bytes_.size() && static_cast<unsigned char>(bytes_[at_]) <= ' ') ++at_;
      std::size_t stop = at_;
      while (stop < bytes_.size() && static_cast<unsigned char>(bytes_[stop]) > ' ') ++stop;
      const std::string_view token = bytes_.substr(at_, stop - at_);
      if (k == 0 && token.empty() && !bytes_.empty()) {
        refusal = {1, LineNumber(at_), "the file holds no score"};
        return std::nullopt;
      }
      if (!token.empty() && !Score(token, table.scores[static_cast<std::size_t>(k)], refusal)) {
        refusal.entry = k + 1;
        refusal.line = LineNumber(at_);
        return std::nullopt;
      }
      at_ = stop;
      SkipLine();
    }
    return table;
  }

 private:
  static bool Score(std::string_view token, int& score, Refusal& refusal) {
    std::string_view digits = token;
    if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
      refusal.problem = "the score is not a number";
      return false;
    }
    const std::size_t first = digits.find_first_not_of('0');
    digits = first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
    const int magnitude = digits.size() > 5 ? 99999 : std::stoi(std::string(digits));
    score = token.front() == '-' ? -magnitude : magnitude;
    if (score < -32768 || score > 32767) {
      refusal.problem = "the score is outside -32768 to 32767";
      return false;
    }
    return true;
  }

  std::size_t LineEnd() const {
    const std::size_t end = bytes_.find_first_of("\r\n", at_);
    return end == std::string_view::npos ? bytes_.size() : end;
  }

  void SkipLine() {
    at_ = LineEnd();
    if (at_ == bytes_.size()) return;
    if (bytes_[at_++] == '\r' && at_ < bytes_.size() && bytes_[at_] == '\n') ++at_;
  }

  int LineNumber(std::size_t position) const {
    int line = 1;
    for (std::size_t i = 0; i < position; ++i) {
      if (bytes_[i] == '\r' || (bytes_[i] == '\n' && (i == 0 || bytes_[i - 1] != '\r'))) ++line;
    }
    return line;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
};

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "high-score fuzzer: %s\n", what.c_str());
  std::abort();
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) Finding("cannot write the input file " + path);
}

// One directory for the whole run, removed at its end. /dev/shm, where there is one, makes
// the save's fsyncs free.
const std::string& ScratchDirectory() {
  // Never destroyed, so the exit handler that removes it can still read it.
  static const std::string* const directory = [] {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "dalvo-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Finding("cannot make a scratch directory");
    return new std::string(pattern);
  }();
  static const bool removed_at_exit = std::atexit([] {
                                        std::error_code ignored;
                                        std::filesystem::remove_all(*directory, ignored);
                                      }) == 0;
  (void)removed_at_exit;
  return *directory;
}

void ExpectTable(const GameState& state, const Table& expected, const char* when) {
  for (int k = 1; k <= kTableEntries; ++k) {
    const auto index = static_cast<std::size_t>(k - 1);
    if (state.HighScoreNames[k].str() != expected.names[index] ||
        state.HighScores[k] != expected.scores[index]) {
      Finding(std::string(when) + ": entry " + std::to_string(k) + " is \"" +
              state.HighScoreNames[k].str() + "\" " + std::to_string(state.HighScores[k]) +
              ", not \"" + expected.names[index] + "\" " + std::to_string(expected.scores[index]));
    }
  }
  for (int k = kTableEntries + 1; k <= kMergeEntries; ++k) {
    if (state.HighScoreNames[k].str() != kBlankHighScoreName || state.HighScores[k] != 0) {
      Finding(std::string(when) + ": entry " + std::to_string(k) + " is not blank");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reading stops at kMaxTableBytes, which the rules above do not model.
  if (size > kMaxTableBytes) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = ScratchDirectory() + "/" + kHighScoreFileName;
  WriteBytes(path, bytes);

  ScriptedDevice device;
  Console console(device);
  Game game(console);
  game.high_score_path = path;
  ResetGameState(game.state);

  Refusal refusal;
  const std::optional<Table> expected = RuleReader(bytes).Read(refusal);
  try {
    LoadHighScores(game);
  } catch (const ProgramExit& exit) {
    const std::string report = "triple-dalvo: cannot read " + std::string(kHighScoreFileName) +
                               " in " + ScratchDirectory() + ": entry " +
                               std::to_string(refusal.entry) + ", line " +
                               std::to_string(refusal.line) + ": " + refusal.problem + " (error " +
                               std::to_string(kMalformedScoreError) +
                               "); mend that line with a text editor, or move the file away to "
                               "start a new table";
    if (expected) Finding("a readable file was refused: " + exit.message);
    if (exit.status != kMalformedScoreError || exit.message != report) {
      Finding("refused with status " + std::to_string(exit.status) + " and \"" + exit.message +
              "\", not \"" + report + "\"");
    }
    if (ReadBytes(path) != bytes) Finding("a refused file was changed");
    return 0;
  }
  if (!expected) Finding("a file with a bad score loaded");
  ExpectTable(game.state, *expected, "load");
  if (ReadBytes(path) != bytes) Finding("the load changed the file");

  try {
    SaveHighScores(game);
    const std::string saved = ReadBytes(path);
    if (saved != TableText(game.state)) Finding("the saved file is not the table's text");
    ResetGameState(game.state);
    LoadHighScores(game);
    ExpectTable(game.state, *expected, "load after the save");
  } catch (const ProgramExit& exit) {
    Finding("a loaded table failed its save and load: " + exit.message);
  }
  return 0;
}
