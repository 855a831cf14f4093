// The high-score file held for one load or save: the file the name leads to (symbolic links
// followed), locked against other copies of the game, and written so that nothing the user
// set up changes (owner, group, permissions, hard links, a link and where it leads).
//
// The lock is an advisory flock of the file itself, which needs no permission on the
// directory beyond reaching the file. A save that replaces the file renames a new one over
// it, so whoever locked the old file sees, once it has the lock, that the name now leads
// elsewhere, and locks the new one instead.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "highscores/file_error.h"
#include "highscores/table_text.h"
#include "state/game.h"

namespace dalvo {

class LockedHighScoreFile {
 public:
  enum class Use {
    kRead,   // a shared lock: any number of loads at once, no save meanwhile
    kWrite,  // an exclusive lock; the file must be writable
  };

  // Follows the links of game.high_score_path, opens the file and waits for its lock. A
  // file that is not there is not created: exists() is false. A name that leads to
  // something other than a regular file, or a file that cannot be opened, ends the program.
  LockedHighScoreFile(Game& game, Use use);
  ~LockedHighScoreFile();
  LockedHighScoreFile(const LockedHighScoreFile&) = delete;
  LockedHighScoreFile& operator=(const LockedHighScoreFile&) = delete;

  bool exists() const { return fd_ >= 0; }
  // False for a file that may be written but not read.
  bool readable() const { return readable_; }
  // The file the name leads to.
  const std::string& target() const { return target_; }
  int fd() const { return fd_; }
  const struct stat& info() const { return info_; }

  // Reads the table from the start of the file.
  TableRead Read(GameState& into);
  // Makes `bytes` the file's contents: a new copy renamed over the file when that keeps
  // what the user set up and succeeds; otherwise the file rewritten in place, its space
  // reserved first, so a full disk fails before a byte of the old table is overwritten.
  // A failure of the rewrite ends the program.
  void Write(std::string_view bytes);
  // Gives the lock up.
  void Release();

 private:
  void Open(Use use);
  bool ReplaceByCopy(std::string_view bytes);
  void RewriteInPlace(std::string_view bytes);
  [[noreturn]] void Fail(FileStep step, int error);

  Game& game_;
  std::string target_;
  int fd_ = -1;
  bool readable_ = true;
  struct stat info_ {};
};

// Makes a missing file hold `bytes`, all at once: a new copy is written and then given the
// file's name, unless another copy of the game made the file meanwhile (then false). A
// failure ends the program.
bool CreateHighScoreFile(Game& game, const std::string& target, std::string_view bytes);

}  // namespace dalvo
