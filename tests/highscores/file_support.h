// Helpers for the high-score tests on the real file system: whole-file reads and writes, a
// directory listing, a table filled in one call, the ends of a failed load or save and their
// reports, and a way to make a file or directory read-only that also binds root (for whom
// permission bits do not count).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/scripted_device.h"
#include "highscores/high_score_file.h"
#include "highscores/merge.h"
#include "state/game.h"
#include "support/files.h"

namespace dalvo::testing {

inline std::set<std::string> Entries(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

struct Entry {
  std::string name;
  int score = 0;
};

// Entries 1-20 of the table: the given ones first, then empty names and 0.
inline void SetTable(GameState& state, const std::vector<Entry>& entries) {
  for (int k = 1; k <= kTableEntries; ++k) {
    const auto index = static_cast<std::size_t>(k - 1);
    const Entry entry = index < entries.size() ? entries[index] : Entry{};
    state.HighScoreNames[k] = entry.name;
    state.HighScores[k] = static_cast<Integer>(entry.score);
  }
}

// Loads the file, then plays to the end with the given players (their totals all in one
// column) and merges them into the table, as a finished game does before its save.
inline void FinishGame(Game& game, const std::vector<Entry>& players) {
  ResetGameState(game.state);
  LoadHighScores(game);
  game.state.PlayerCount = static_cast<Integer>(players.size());
  for (std::size_t p = 0; p < players.size(); ++p) {
    const int player = static_cast<int>(p) + 1;
    game.state.PlayerNames[player] = players[p].name;
    game.state.CombinedTotal[2][player] = static_cast<Integer>(players[p].score);
  }
  MergeHighScores(game.state);
}

// The file form of a table whose first entries are given and the rest empty names and 0.
inline std::string FileText(const std::vector<Entry>& entries) {
  std::string text;
  for (std::size_t k = 0; k < static_cast<std::size_t>(kTableEntries); ++k) {
    const Entry entry = k < entries.size() ? entries[k] : Entry{};
    text += entry.name + "\r\n" + std::to_string(entry.score) + "\r\n";
  }
  return text;
}

// What a save kept aside in the state directory `state` for the player's next game: the
// text of its one file of players (its lock and damaged copies aside), "" where there is
// none, or "more than one file" where there are several.
inline std::string KeptAside(const std::string& state) {
  std::string text;
  int files = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(state, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("unsaved-", 0) != 0 || name.find('.') != std::string::npos) continue;
    ++files;
    text = ReadBytes(entry.path().string());
  }
  return files > 1 ? "more than one file" : text;
}

// The text of a file of players kept aside for the table at `table` (an absolute name
// without links): that name on its first line, then the players in the table's form, the
// rest of it blank.
inline std::string KeptAsideText(const std::string& table, std::vector<Entry> players) {
  players.resize(kTableEntries, {kBlankHighScoreName});
  return "triple-dalvo players kept aside for " + table + "\n" + FileText(players);
}

// The line a save left below the top-twenty screen, without its trailing blanks.
inline std::string BottomLine(const Screen& screen) {
  std::string line;
  for (int column = 1; column <= kScreenColumns; ++column) {
    line.push_back(static_cast<char>(screen.At(column, kScreenRows).character));
  }
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

// How the report of a failed system call begins: the game's name, what it tried on which
// file, the system's reason and the error number; the advice follows.
inline std::string ReportStart(const std::string& tried, const std::string& reason, int error) {
  return "triple-dalvo: " + tried + ": " + reason + " (error " + std::to_string(error) + "); ";
}

inline ::testing::AssertionResult StartsWith(const std::string& text, const std::string& start) {
  if (text.compare(0, start.size(), start) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "\"" << text << "\"\ndoes not start with\n\"" << start << "\"";
}

// Runs `action`, which must end the program, and returns how it ended.
template <typename Action>
ProgramExit ExitOf(Action action) {
  try {
    action();
  } catch (const ProgramExit& exit) {
    return exit;
  }
  ADD_FAILURE() << "the program did not end";
  return {};
}

// Read-only for everybody while it lives: permission bits for a user, the immutable
// attribute for root. `active()` is false where neither is possible.
class ReadOnly {
 public:
  explicit ReadOnly(std::string path) : path_(std::move(path)) {
    struct stat info {};
    if (stat(path_.c_str(), &info) != 0) return;
    mode_ = info.st_mode & 07777;
    if (geteuid() != 0) {
      active_ = chmod(path_.c_str(), mode_ & ~0222u) == 0;
      by_attribute_ = false;
    } else {
      active_ = SetImmutable(true);
    }
  }
  ~ReadOnly() {
    if (!active_) return;
    if (by_attribute_) {
      SetImmutable(false);
    } else {
      chmod(path_.c_str(), mode_);
    }
  }
  bool active() const { return active_; }

 private:
  bool SetImmutable(bool on) {
    const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
  }

  std::string path_;
  mode_t mode_ = 0;
  bool active_ = false;
  bool by_attribute_ = true;
};

}  // namespace dalvo::testing
