// The words on the command line: --help or --version alone print the usage or the version to
// standard output and exit 0 before the terminal or the score file is touched (the program
// runs here with no terminal at all, which the game itself refuses); any other words, these
// two among them, start the game with dice sorting on.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "terminal/terminal_looks.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {
namespace {

// The game run by sh in a fresh directory, standard input from /dev/null, the outputs caught
// (standard output sent to `output` when one is given); the directory is left for a look.
ChildResult RunInDirectory(const std::string& directory, const std::string& words,
                           const std::string& output = "") {
  return RunToEnd({"sh", "-c",
                   "cd " + ShellQuote(directory) + " && exec " + ShellQuote(GameBinary()) + " " +
                       words + (output.empty() ? "" : " > " + output)});
}

TEST(TerminalCommandLineTest, HelpAndVersionAnswerWithoutTerminalOrScoreFile) {
  const std::vector<std::string> usage = {
      "Usage: triple-dalvo [--speech] [--screen-reader] [WORD...]",
      "--record FILE; --no-record or DALVO_RECORD=0 turns it\noff. --replay FILE plays",
      "--speech (or DALVO_SPEECH=1 in the environment) speaks every screen",
      "dice game for one to four players",
      "Any word on the command line starts the game with the dice sorted",
      "only --help or --version alone",
      "  0-4         choose from the main menu\n",
      "  any key     throw the dice\n",
      "  1-5         mark a die to throw again, or unmark it\n",
      "  ENTER       throw the marked dice again; place the roll\n",
      "  arrow keys  move the highlight over the score card\n",
      "  ESC         leave the game for the main menu while choosing dice\n",
      "  Ctrl-L      draw the screen again\n",
      "  Ctrl-C      end the program at once\n",
      "3dviscor.dat",
      "man triple-dalvo",
  };
  const struct {
    std::string word;
    std::vector<std::string> parts;  // of the output, "" for the whole
    std::string whole;
  } cases[] = {
      {"--help", usage, ""},
      {"--version", {}, "triple-dalvo " DALVO_VERSION "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    std::string directory = (std::filesystem::temp_directory_path() / "dalvo-words-XXXXXX");
    ASSERT_NE(mkdtemp(directory.data()), nullptr);
    const ChildResult result = RunInDirectory(directory, c.word);
    EXPECT_TRUE(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0) << result.status;
    EXPECT_EQ(result.errors, "");
    if (!c.whole.empty()) {
      EXPECT_EQ(result.output, c.whole);
    }
    for (const std::string& part : c.parts) {
      EXPECT_NE(result.output.find(part), std::string::npos) << part << " in\n" << result.output;
    }
    EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << "a terminal control sent";
    EXPECT_TRUE(std::filesystem::is_empty(directory)) << "the score file was made";
    // An answer that cannot be written is no success.
    const ChildResult full = RunInDirectory(directory, c.word, "/dev/full");
    EXPECT_TRUE(WIFEXITED(full.status) && WEXITSTATUS(full.status) == 1) << full.status;
    EXPECT_NE(full.errors, "");
    std::filesystem::remove_all(directory);
  }
}

TEST(TerminalCommandLineTest, AnyOtherWordsSortTheDice) {
  const std::string words[] = {"--help --version", "--version x", "-h", "--HELP", "help", "-",
                               "--speech sort"};
  std::vector<std::unique_ptr<TmuxPane>> panes;
  for (const std::string& word : words) {
    // With no address a spoken game starts a speech server of its own, which would outlive
    // the test: this one names a server that is not there.
    panes.push_back(std::make_unique<TmuxPane>(
        Wrapped("env SPEECHD_ADDRESS=unix_socket:/nonexistent/speechd.sock " +
                QuickGameCommand({"tmux-256color", "C.UTF-8"}, word))));
    panes.back()->SendKeys({"x"});  // read by the menu once the title is over
  }
  for (std::size_t index = 0; index < panes.size(); ++index) {
    SCOPED_TRACE(words[index]);
    TmuxPane& pane = *panes[index];
    EXPECT_TRUE(
        pane.AwaitText(12, 10, "4. Turn the sort dice function OFF (Currently ON).", kTitleWait))
        << GridDump(pane.Grid());
    pane.SendKeys({"0"});
    EXPECT_EQ(pane.AwaitWrappedExit(), 0);
  }
}

}  // namespace
}  // namespace dalvo::testing
