/*
 * Takes the record words out of the command line, then turns them into a recorder or none.
 * TakeRecordOptions runs first and compacts argv in place, leaving its findings in a
 * RecordOptions. MakeRecorder reads that, and a null result means that no game is recorded.
 */
#include "record/record_options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "console/state_directory.h"

namespace dalvo {

namespace {

// Compares device and inode, so a symbolic link or another spelling of the path still matches. A
// path that cannot be looked up counts as different.
bool SameDirectory(const std::string& one, const std::string& other) {
  struct stat first {};
  struct stat second {};
  return stat(one.c_str(), &first) == 0 && stat(other.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

RecordOptions TakeRecordOptions(int& argc, char** argv) {
  RecordOptions options;
  int kept = 1;
  for (int index = 1; index < argc; ++index) {
    const std::string_view word = argv[index];
    const bool takes_file = word == "--record" || word == "--replay";
    if (takes_file && index + 1 >= argc) {
      options.error = std::string(word) + " needs a file";
    } else if (takes_file) {
      (word == "--record" ? options.record : options.replay) = argv[++index];
    } else if (word == "--no-record") {
      options.off = true;
    } else if (word == "--check") {
      options.check = true;
    } else {
      // kept never passes index, so no unread word is overwritten: "game --record a --x" becomes
      // "game --x", with argc 2.
      argv[kept++] = argv[index];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  if (options.check && options.replay.empty()) options.error = "--check goes with --replay FILE";
  // A file named on the command line is recorded all the same.
  if (const char* variable = std::getenv(kRecordVariable);
      options.record.empty() && variable != nullptr && std::string_view(variable) == "0") {
    options.off = true;
  }
  return options;
}

std::unique_ptr<Recorder> MakeRecorder(const RecordOptions& options, RecordingPlan plan,
                                       const std::string& score_path) {
  // "scores" gives ".", "/scores" gives "/", and "/var/g/scores" gives "/var/g".
  const std::size_t slash = score_path.rfind('/');
  const std::string score_directory = slash == std::string::npos ? "."
                                      : slash == 0               ? "/"
                                                                 : score_path.substr(0, slash);
  // Tested before the named file, so --no-record wins over --record.
  if (options.off || !options.replay.empty()) return nullptr;
  if (!options.record.empty()) {
    plan.named_file = options.record;
  } else {
    const StateDirectory state = OpenStateDirectory();
    if (state.fd < 0) return nullptr;
    close(state.fd);
    plan.directory = state.path;
    if (SameDirectory(plan.directory, score_directory)) return nullptr;
  }
  return std::make_unique<Recorder>(std::move(plan));
}

}  // namespace dalvo
