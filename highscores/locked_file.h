// The high-score file held for one load or save. Opening it says what is there: no file, a
// file this user may not read, something that holds no table, or the table, read. A save
// may also find the file held by another program for longer than it waits.
//
// The name is followed to the file through its symbolic links only where no other user
// could have planted them: a link is followed when it belongs to the player or to the
// owner of the directory it stands in, or when nobody but that owner may write the
// directory. Any other link is found as such, and nothing it leads to is read or written.
// The links are checked again once the lock is held, so the file a save writes is the one
// the name leads to at that moment.
//
// The lock is an advisory flock of the file itself, which needs no permission on the
// directory beyond reaching the file. A save that replaces the file renames a new one over
// it, so whoever locked the old file sees, once it has the lock, that the name now leads
// elsewhere, and locks the new one instead. Everything the user set up stays: owner,
// group, permissions, hard links, a link and where it leads.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "highscores/file_error.h"
#include "highscores/table_text.h"
#include "state/game.h"

namespace dalvo {

enum class Found {
  kMissing,        // no file: see CreateHighScoreFile
  kUnreadable,     // a file this user may not read, or whose reading failed (error())
  kNotATable,      // no regular file, or a score line without a usable number
  kTable,          // the table, read
  kInUse,          // (a save) another program held the lock for longer than the save waits
  kUntrustedLink,  // a link on the way that may not be followed (target() is the link)
};

class LockedHighScoreFile {
 public:
  enum class Use {
    kRead,   // a shared lock, waited for as long as it takes
    kWrite,  // an exclusive lock, waited for a few seconds; the file must be writable
  };

  // Opens the file game.high_score_path leads to, waits for its lock and reads the table
  // into `table`. A file that is not there is not created; a file that may be read but
  // not written and a failure to reach the file end the program.
  LockedHighScoreFile(Game& game, Use use, GameState& table);
  ~LockedHighScoreFile();
  LockedHighScoreFile(const LockedHighScoreFile&) = delete;
  LockedHighScoreFile& operator=(const LockedHighScoreFile&) = delete;

  Found found() const { return found_; }
  // The file the name leads to (kUntrustedLink: the link refused).
  const std::string& target() const { return target_; }
  int fd() const { return fd_; }
  const struct stat& info() const { return info_; }
  // kUnreadable: the errno of the failed open or read.
  int error() const { return error_; }
  // Ends the program with what was found: kUnreadable, kNotATable or kUntrustedLink. A
  // save refused a link says where its game's players wait (`kept_aside`, "" where they
  // could not be kept).
  [[noreturn]] void Refuse(const std::optional<std::string>& kept_aside = std::nullopt);

  // Whether the file holds exactly `bytes` already.
  bool Holds(std::string_view bytes) const;
  // Makes `bytes` the file's contents: a new copy renamed over the file when that keeps
  // what the user set up and succeeds; otherwise the file rewritten in place, its space
  // reserved first, so a full disk fails before a byte of the old table is overwritten.
  // A failure of the rewrite ends the program.
  void Write(std::string_view bytes);
  // Gives the lock up.
  void Release();

 private:
  bool OpenOnce(Use use, GameState& table);
  bool LockAndCheck(Use use);
  void Read(GameState& table);
  bool ReplaceByCopy(std::string_view bytes);
  void RewriteInPlace(std::string_view bytes);
  [[noreturn]] void Fail(FileStep step, int error);

  Game& game_;
  std::string target_;
  int fd_ = -1;
  Found found_ = Found::kMissing;
  int error_ = 0;
  uid_t link_owner_ = 0;  // kUntrustedLink
  TableRead read_;
  struct stat info_ {};
};

// Makes a missing file hold `bytes`, all at once: a new copy is written and then given the
// file's name, unless another copy of the game made the file meanwhile (then false). A
// failure ends the program.
bool CreateHighScoreFile(Game& game, const std::string& target, std::string_view bytes);

}  // namespace dalvo
