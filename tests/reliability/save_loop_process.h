// The save_loop helper as a child process of a test, its standard input and output piped to
// the test: the test releases it by closing its input and hears of each save on its output.
#pragma once

#include <string>
#include <vector>

#include "support/child_process.h"

namespace dalvo::testing {

class SaveLoopProcess {
 public:
  // Starts save_loop with `arguments` (the mode and its words).
  explicit SaveLoopProcess(const std::vector<std::string>& arguments)
      : child_(Words(arguments), Options()) {}

  // Blocks until the helper reports a save; false once it has ended.
  bool AwaitSave() { return child_.ReadByte().has_value(); }
  void CloseInput() { child_.CloseInput(); }
  void Kill() { child_.Kill(); }
  // Blocks until the helper has ended and returns its wait status.
  int Wait() { return child_.Wait(); }

 private:
  static ChildOptions Options() {
    ChildOptions options;
    options.pipe_input = true;
    options.catch_errors = false;  // its complaints go to the test's own output
    return options;
  }
  static std::vector<std::string> Words(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {DALVO_SAVE_LOOP};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
  }

  ChildProcess child_;
};

}  // namespace dalvo::testing
