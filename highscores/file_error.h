// How a failure of the high-score file ends the program: one line on standard error that says
// what the game tried, on which file in which directory, why the system refused, the error
// number (which is also the exit status) and what the player can do about it.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "state/game.h"

namespace dalvo {

// The exit status when a score line of the file holds no whole number from -32768 to
// 32767; every other failure of the file ends the program with the system's error number,
// except a name that leads to something other than a file or a directory (a FIFO, a device,
// a socket), which cannot hold the table.
inline constexpr int kMalformedScoreError = 106;
inline constexpr int kNotAFileError = 107;
// A symbolic link on the way to the file, in any part of the name, that neither the player
// nor root made: it could lead the save into a file its maker could not write.
inline constexpr int kUntrustedLinkError = 108;

// What the game was doing when the system refused.
enum class FileStep {
  kReach,           // following the name (and its links) to the file
  kCreate,          // making the file when there is none
  kOpenForWriting,  // the table is saved there: it must be writable
  kRead,
  kWrite,
};

// A failed system call on `file`, the file that game.high_score_path leads to; `error` is
// its errno.
[[noreturn]] void HighScoreFileError(Game& game, const std::string& file, FileStep step, int error);
// `file` exists but is no regular file (`info` is its stat); a directory keeps its own
// error number.
[[noreturn]] void NotAFileError(Game& game, const std::string& file, const struct stat& info);
// `link` is a symbolic link of user `owner` that the game may not follow.
[[noreturn]] void UntrustedLinkError(Game& game, const std::string& link, uid_t owner);
// A score line that holds no usable number.
[[noreturn]] void MalformedScoreError(Game& game, const std::string& file, int entry, int line,
                                      std::string_view problem);

// `path` with the current directory before it where it is relative.
std::string AbsolutePath(const std::string& path);

// What `info` is, where it is no regular file: "a directory", "a FIFO (named pipe)", ...
const char* KindOf(const struct stat& info);
// The system's reason for `error` as part of a sentence: "permission denied".
std::string Reason(int error);

// How the messages name the file: "3dviscor.dat in /srv/games", and where a link leads, if
// the name is one.
std::string FileAndDirectory(const Game& game, const std::string& file);

}  // namespace dalvo
