/*
 * Copies a damaged score file to an unused name beside it and tells the player the outcome. The
 * copy's name links the two steps: an empty one means that nothing was kept. The message is shown,
 * spoken and held until a key.
 */
#include "highscores/damaged_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "highscores/file_place.h"
#include "highscores/new_copy.h"

namespace dalvo {

namespace {

constexpr int kNameTries = 99;
constexpr std::size_t kBlockSize = 64 * 1024;

// A new file of one of the names, or -1; `name` is the one it got.
int CreateAside(const std::string& target, std::string& name, mode_t mode) {
  const std::string base = BaseName(target) + ".damaged";
  for (int attempt = 1; attempt <= kNameTries; ++attempt) {
    name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    const std::string path = DirectoryPrefix(target) + name;
    // O_EXCL keeps earlier copies from being overwritten: with ".damaged" taken, ".damaged-2" is
    // tried, and so on up to ".damaged-99". An error other than EEXIST ends the search.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool CopyAll(Game& game, int from, int to) {
  // The descriptor may have been read already; without this rewind the copy would lack the start
  // of the file.
  if (lseek(from, 0, SEEK_SET) != 0) return false;
  std::vector<char> block(kBlockSize);
  for (;;) {
    game.console.ExitIfInterrupted();
    const ssize_t got = read(from, block.data(), block.size());
    // Reaching the end counts as success only once the copy is flushed to disk.
    if (got == 0) return fsync(to) == 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!WriteAll(to, std::string_view(block.data(), static_cast<std::size_t>(got)))) {
      return false;
    }
  }
}

}  // namespace

std::string KeepDamagedTable(Game& game, int fd, const std::string& target, mode_t mode) {
  std::string name;
  const int aside = CreateAside(target, name, mode);
  if (aside < 0) return {};
  const bool copied = CopyAll(game, fd, aside);
  // close is tested first so that the descriptor is released even after a failed copy; either
  // failure removes the incomplete file.
  if (close(aside) != 0 || !copied) {
    unlink((DirectoryPrefix(target) + name).c_str());
    return {};
  }
  return name;
}

void TellOfDamagedTable(Game& game, const std::string& file_name, const std::string& kept) {
  Console& console = game.console;
  // A key typed earlier is dropped here, or it would dismiss the message before it was read.
  if (console.KeyAvailable() && console.ReadKey() == 0 && console.KeyAvailable()) {
    console.ReadKey();  // an extended key's scan code
  }
  std::string line = file_name + " was damaged";
  line += kept.empty() ? " and could not be kept aside" : ": kept as " + kept;
  line += "; the scores are saved.";
  // Row 25's last cell would scroll the screen.
  console.WriteAt(1, kScreenRows, line.substr(0, kScreenColumns - 1));
  console.Say(line);
  console.WaitForKey();
}

}  // namespace dalvo
