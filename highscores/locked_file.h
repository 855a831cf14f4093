// The high-score file held for one save: where it really lives (symbolic links followed),
// with its directory locked against other copies of the game, and its replacement by a
// new copy that is renamed over it, so the file holds the whole old or the whole new table
// at every moment, whatever fails.
#pragma once

#include <string>
#include <string_view>

#include "state/game.h"

namespace dalvo {

class LockedHighScoreFile {
 public:
  // Follows the links of game.high_score_path and waits for the lock on its directory. The
  // lock is an advisory flock of the directory itself, so it needs no file of its own and
  // survives the rename that replaces the file.
  explicit LockedHighScoreFile(Game& game);
  ~LockedHighScoreFile();
  LockedHighScoreFile(const LockedHighScoreFile&) = delete;
  LockedHighScoreFile& operator=(const LockedHighScoreFile&) = delete;

  // Makes `bytes` the file's contents. An existing file that cannot be opened for writing
  // is left alone and ends the program; a new copy keeps the old one's permission bits
  // (and, where allowed, its owner). Something other than a plain file (a device, say) is
  // written in place.
  void Replace(std::string_view bytes);
  // Gives the lock up.
  void Release();

 private:
  [[noreturn]] void Fail(std::string_view what, int error);
  void CheckWritable();
  void WriteInPlace(std::string_view bytes);

  Game& game_;
  std::string target_;  // the file the name leads to
  std::string directory_;
  int directory_fd_ = -1;
};

}  // namespace dalvo
