/*
 * Turns a failure of the high-score file into one sentence and ends the program with it. The four
 * public error functions each build their text from shared pieces: what was tried, the file with
 * its directory, the reason, the number and the advice. They hand it to Report, which passes it to
 * the console with the same number as exit status. Nothing is kept between calls. Some pieces,
 * such as Reason and KindOf, also serve the save, which words its notices with them and carries
 * on.
 */
#include "highscores/file_error.h"

#include <limits.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "console/visible_text.h"
#include "highscores/file_copies.h"

namespace dalvo {

namespace {

constexpr std::string_view kOtherDirectory = "or start the game in another directory";

// When getcwd fails the result is a phrase, not a path; it still reads well after "in", so the
// report goes out regardless.
std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "the current directory";
  return buffer;
}

// The directory of `path`, absolute (the current directory prepended when it is relative).
std::string AbsoluteDirectory(const std::string& path) {
  std::string prefix = DirectoryPrefix(path);
  if (prefix.size() > 1) prefix.pop_back();  // keep "/" itself
  if (!prefix.empty() && prefix.front() == '/') return prefix;
  const std::string current = CurrentDirectory();
  // Run in /srv, "scores/a.dat" has the prefix "scores/", trimmed to "scores", and gives
  // "/srv/scores"; plain "a.dat" gives "/srv".
  return prefix.empty() ? current : current + "/" + prefix;
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
  // Appended, not prepended: GCC 12 at -O3 takes "/" + name for an overlapping copy.
  std::string absolute = AbsoluteDirectory(path);
  // The root already ends in a slash; a second one would give "//a.dat".
  if (absolute != "/") absolute += '/';
  absolute += BaseName(path);
  return absolute;
}

namespace {

// The error number picks the advice; only a refused permission also needs the step, since
// creating, reading, writing and reaching each call for a different cure.
std::string Advice(FileStep step, int error) {
  const std::string other(kOtherDirectory);
  switch (error) {
    case EACCES:
    case EPERM:
      switch (step) {
        case FileStep::kCreate:
          return "the scores are kept in the current directory, so start the game in a "
                 "directory you can write to";
        case FileStep::kRead:
          return "the scores are kept in that file, so make it readable for you, " + other;
        case FileStep::kOpenForWriting:
        case FileStep::kWrite:
          return "the scores are kept in that file, so make it writable for you, " + other;
        case FileStep::kReach:
          return "let yourself into that directory, " + other;
      }
      break;
    case EROFS:
      return "that disk is read-only, so start the game in a directory you can write to";
    case ENOSPC:
    case EDQUOT:
      return "free some space on that disk, " + other;
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return "check where the name leads, " + other;
    default:
      break;
  }
  return "check that file and its disk, " + other;
}

// What the game tried, on the file named by `where`.
std::string Tried(FileStep step, const std::string& where) {
  switch (step) {
    case FileStep::kReach:
      return "cannot reach " + where;
    case FileStep::kCreate:
      return "cannot create " + where;
    case FileStep::kOpenForWriting:
      return "cannot open " + where + " for writing";
    case FileStep::kRead:
      return "cannot read " + where;
    case FileStep::kWrite:
      return "cannot write " + where;
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return "cannot use " + where;
}

// The paths, the directory and the system's reason come from outside: made visible whole.
[[noreturn]] void Report(Game& game, int status, const std::string& text) {
  game.console.ExitWithError(status, "triple-dalvo: " + VisibleText(text));
}

}  // namespace

std::string Reason(int error) {
  std::string reason = std::strerror(error);
  if (!reason.empty()) {
    // tolower is undefined for negative values, which a plain char can hold in a translated
    // message, hence the cast.
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  }
  return reason;
}

const char* KindOf(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return "a directory";
  if (S_ISFIFO(info.st_mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(info.st_mode)) return "a character device";
  if (S_ISBLK(info.st_mode)) return "a block device";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  return "no regular file";
}

// The names are compared as text, so a caller must pass high_score_path unchanged where no link
// was followed.
std::string FileAndDirectory(const Game& game, const std::string& file) {
  const std::string& name = game.high_score_path;
  std::string where = BaseName(name) + " in " + AbsoluteDirectory(name);
  if (file != name) where += " (a link to " + AbsolutePath(file) + ")";
  return where;
}

// EACCES (13 on Linux) at kRead gives "cannot read ... : permission denied (error 13); ... make it
// readable for you, or start the game in another directory". The number is a parameter because
// getcwd may change errno while the text is built.
void HighScoreFileError(Game& game, const std::string& file, FileStep step, int error) {
  Report(game, error,
         Tried(step, FileAndDirectory(game, file)) + ": " + Reason(error) + " (error " +
             std::to_string(error) + "); " + Advice(step, error));
}

// Call it only where `info` is not a regular file: KindOf has no word for one.
void NotAFileError(Game& game, const std::string& file, const struct stat& info) {
  const int status = S_ISDIR(info.st_mode) ? EISDIR : kNotAFileError;
  Report(game, status,
         "cannot use " + FileAndDirectory(game, file) + ": it is " + KindOf(info) +
             ", not a regular file (error " + std::to_string(status) +
             "); the scores need a plain file of that name, so move that one away, " +
             std::string(kOtherDirectory));
}

// Names the link by its own path rather than through FileAndDirectory, because it may be a
// directory on the way, not the file.
void UntrustedLinkError(Game& game, const std::string& link, uid_t owner) {
  Report(game, kUntrustedLinkError,
         "refused to follow " + AbsolutePath(link) + ": it is a symbolic link of user " +
             std::to_string(owner) +
             ", and the scores are never written through a link that neither you nor root "
             "made (error " +
             std::to_string(kUntrustedLinkError) + "); remove the link, " +
             std::string(kOtherDirectory));
}

// No system call failed here, so a fixed number stands in for errno and `problem` for the system's
// reason.
void MalformedScoreError(Game& game, const std::string& file, int entry, int line,
                         std::string_view problem) {
  Report(game, kMalformedScoreError,
         "cannot read " + FileAndDirectory(game, file) + ": entry " + std::to_string(entry) +
             ", line " + std::to_string(line) + ": " + std::string(problem) + " (error " +
             std::to_string(kMalformedScoreError) +
             "); mend that line with a text editor, or move the file away to start a new table");
}

}  // namespace dalvo
