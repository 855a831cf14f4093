// The high-score file held for one load or save. Opening it says what is there: no file, a
// link that may not be followed, something that holds no table, the table, read, or a step
// the system refused. A save may also find the file held by another program for longer
// than it waits. Nothing here ends the program but Refuse: a save that finds the file
// unusable keeps its players instead (high_score_file.h).
//
// The name is walked part by part (table_path.h): a symbolic link, in a directory part as
// in the last, is followed only where it belongs to the player or to root. The walk is
// repeated once the lock is held, so the file a save writes is the one the name leads to at
// that moment, and everything after it is done relative to the directory it reached.
//
// The lock is an advisory flock of the file itself, which needs no permission on the
// directory beyond reaching the file. A save that replaces the file renames a new one over
// it, so whoever locked the old file sees, once it has the lock, that the name now leads
// elsewhere, and locks the new one instead. Everything the user set up stays: owner,
// group, permissions, hard links, a link and where it leads.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "highscores/file_error.h"
#include "highscores/table_path.h"
#include "highscores/table_text.h"
#include "state/game.h"

namespace dalvo {

enum class Found {
  kMissing,        // no file: see Create
  kFailed,         // a step the system refused: error() and the message say which
  kNotATable,      // no regular file, or a score line without a usable number
  kTable,          // the table, read
  kInUse,          // (a save) another program held the lock for longer than the save waits
  kUntrustedLink,  // a link on the way that may not be followed (target() is the link)
};

class LockedHighScoreFile {
 public:
  enum class Use {
    kRead,   // a shared lock, waited for as long as it takes
    kWrite,  // an exclusive lock, waited for a few seconds
  };

  // Opens the file game.high_score_path leads to, waits for its lock and reads the table
  // into `table`. A file that is not there is not created. The file must be writable for
  // either use: the scores are kept there.
  LockedHighScoreFile(Game& game, Use use, GameState& table);
  ~LockedHighScoreFile();
  LockedHighScoreFile(const LockedHighScoreFile&) = delete;
  LockedHighScoreFile& operator=(const LockedHighScoreFile&) = delete;

  Found found() const { return found_; }
  // The file as the messages name it (kUntrustedLink: the link refused).
  const std::string& target() const { return path_.shown(); }
  // Where the table is, the same whichever trusted link led there (TablePath::Identity).
  std::string Identity() const { return path_.Identity(); }
  const struct stat& info() const { return info_; }
  uid_t link_owner() const { return path_.link_owner(); }
  // kFailed, or after a failed Write or Create: the errno of the step refused.
  int error() const { return error_; }
  // Ends the program with what was found: kFailed, kNotATable or kUntrustedLink.
  [[noreturn]] void Refuse();

  // Whether the file holds exactly `bytes` already.
  bool Holds(std::string_view bytes) const;
  // Makes `bytes` the file's contents: a new copy renamed over the file when that keeps
  // what the user set up and succeeds; otherwise the file rewritten in place, its space
  // reserved first, so a full disk fails before a byte of the old table is overwritten.
  // False where the rewrite failed (error() says why).
  bool Write(std::string_view bytes);
  // Removes what killed saves left beside the file, as every save does under the lock.
  void RemoveStaleCopies();
  // Copies a damaged table aside (file_copies.h); its name, or "".
  std::string KeepDamagedTable();
  // Gives the lock up.
  void Release();

  enum class Created { kCreated, kMadeMeanwhile, kFailed };
  // Makes a missing file hold `bytes`, all at once: a new copy is written and then given
  // the file's name, unless another copy of the game made the file meanwhile.
  Created Create(std::string_view bytes);

 private:
  bool OpenOnce(Use use, GameState& table);
  bool LockAndCheck(Use use);
  void Read(GameState& table);
  bool ReplaceByCopy(std::string_view bytes);
  bool RewriteInPlace(std::string_view bytes);
  bool Failed(FileStep step, int error);
  const char* Name() const { return path_.name().c_str(); }

  Game& game_;
  TablePath path_;
  int fd_ = -1;
  Found found_ = Found::kMissing;
  FileStep step_ = FileStep::kReach;
  int error_ = 0;
  TableRead read_;
  struct stat info_ {};
};

}  // namespace dalvo
