// The way from the name the game was given to the directory that holds the table and the
// table's name in it, every part of the name looked at: a symbolic link is followed only
// where it belongs to the player or to root, in the directory parts of the name as in its
// last part, so that no other user can lead a save into a file that user could not write.
// The directory reached is held open, and everything the save does there is done relative
// to it, so a directory renamed or replaced by a link later leads nowhere new.
#pragma once

#include <sys/types.h>

#include <string>

namespace dalvo {

class TablePath {
 public:
  enum class Outcome {
    kReached,        // directory() holds name(); the file need not exist
    kUntrustedLink,  // shown() is a link of link_owner() that may not be followed
    kFailed,         // a part of the name could not be looked at: error(), at shown()
  };

  // Walks `path`; the current directory is where a relative name starts.
  explicit TablePath(const std::string& path);
  ~TablePath();
  TablePath(TablePath&& other) noexcept;
  TablePath& operator=(TablePath&& other) noexcept;
  TablePath(const TablePath&) = delete;
  TablePath& operator=(const TablePath&) = delete;

  Outcome outcome() const { return outcome_; }
  // A descriptor of the directory reached (O_PATH), or -1 where the walk failed early.
  int directory() const { return directory_; }
  // The last part: the table's name in directory() (kUntrustedLink: the link's, with the
  // rest of the name after it).
  const std::string& name() const { return name_; }
  // The name as the messages show it: the given name, or where a link was followed, the
  // way through the links.
  const std::string& shown() const { return shown_; }
  uid_t link_owner() const { return link_owner_; }
  int error() const { return error_; }
  // Where the table is, for the player's own records: the directory's absolute path and
  // the name, the same whichever trusted link led there.
  std::string Identity() const;

 private:
  Outcome outcome_ = Outcome::kFailed;
  int directory_ = -1;
  std::string name_;
  std::string shown_;
  uid_t link_owner_ = 0;
  int error_ = 0;
};

}  // namespace dalvo
