// Where records go and what happens when they cannot: the player's state directory and the
// directories it refuses, the newest games kept, a file named by the player, the options,
// and a record that cannot be written, which costs the game nothing.
#include "record/recorder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/state_directory.h"
#include "flow/program.h"
#include "highscores/high_score_file.h"
#include "record/record_options.h"
#include "support/autoplayer.h"
#include "support/files.h"
#include "support/recorded_session.h"

namespace dalvo {
namespace {

namespace fs = std::filesystem;
using testing::Autoplayer;
using testing::AutoplayerOptions;
using testing::ReadBytes;
using testing::TestGame;

// Sets an environment variable for one test and puts it back after.
class ScopedVariable {
 public:
  // A null `value` unsets the variable. The name is kept as a bare pointer and must outlive this
  // object; the value need not, because setenv copies it.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied into a string before the change, since a later setenv or unsetenv may invalidate what
    // getenv points to.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  // Holds nothing when the variable was not set before, which is not the same as set but empty:
  // the destructor then unsets it again.
  std::optional<std::string> old_;
};

// `prepare` builds what OpenStateDirectory is to find under the case's home, and `refusal` is a
// part of the expected message, not the whole of it.
struct DirectoryCase {
  std::string name;
  std::function<void(const fs::path& home)> prepare;
  std::string refusal;  // empty: the directory is taken
};

TEST(RecordDirectory, IsMadePrivateAndRefusedWhereOthersCouldWriteOrOwnIt) {
  // Only root can give a directory away. For an ordinary user the last case skips the chown and
  // expects the directory, which is still that user's own, to be taken.
  const bool root = geteuid() == 0;
  const std::vector<DirectoryCase> cases = {
      {"made where missing, parents too", [](const fs::path&) {}, ""},
      {"taken as it is",
       [](const fs::path& home) {
         fs::create_directories(home / "state/triple-dalvo");
         chmod((home / "state/triple-dalvo").c_str(), 0700);
       },
       ""},
      {"others may write",
       [](const fs::path& home) {
         fs::create_directories(home / "state/triple-dalvo");
         // The mode needs a chmod of its own: a new directory loses the umask's bits, which
         // usually include write permission for others, and there would be nothing to refuse.
         chmod((home / "state/triple-dalvo").c_str(), 0777);
       },
       "others may write it"},
      {"the group may write",
       [](const fs::path& home) {
         fs::create_directories(home / "state/triple-dalvo");
         chmod((home / "state/triple-dalvo").c_str(), 0770);
       },
       "others may write it"},
      {"a link",
       [](const fs::path& home) {
         fs::create_directories(home / "elsewhere");
         fs::create_directories(home / "state");
         // The link leads to a real directory, so the refusal has to come from the link itself and
         // not from where it points.
         fs::create_directory_symlink(home / "elsewhere", home / "state/triple-dalvo");
       },
       "Not a directory"},
      {"a file",
       [](const fs::path& home) {
         fs::create_directories(home / "state");
         testing::WriteBytes((home / "state/triple-dalvo").string(), "x");
       },
       "Not a directory"},
      {"another user's",
       [root](const fs::path& home) {
         fs::create_directories(home / "state/triple-dalvo");
         // The expected refusal repeats this user number, so the two must change together. FAIL
         // returns from the lambda only, which therefore has to return void.
         if (root && chown((home / "state/triple-dalvo").c_str(), 65534, 65534) != 0) {
           FAIL() << "chown";
         }
       },
       root ? "it belongs to user 65534" : ""},
  };
  for (const DirectoryCase& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    const TestGame scratch;
    const fs::path home = scratch.directory();
    ScopedVariable state_home("XDG_STATE_HOME", (home / "state").c_str());
    test_case.prepare(home);
    const StateDirectory state = OpenStateDirectory();
    // The descriptor is the caller's to close. The checks below need only the path and the problem
    // text.
    if (state.fd >= 0) close(state.fd);
    const std::string directory = state.fd >= 0 ? state.path : "";
    const std::string& why = state.problem;
    if (test_case.refusal.empty()) {
      EXPECT_EQ(directory, (home / "state/triple-dalvo").string()) << why;
      struct stat status {};
      ASSERT_EQ(stat(directory.c_str(), &status), 0);
      // The mask drops the file type bits from st_mode. Comparing for equality also rules out read
      // permission for the group or others.
      EXPECT_EQ(status.st_mode & 0777, 0700u);
    } else {
      EXPECT_EQ(directory, "");
      EXPECT_NE(why.find(test_case.refusal), std::string::npos) << why;
    }
  }
}

TEST(RecordDirectory, FallsBackToTheHomeDirectoryForARelativeOrMissingStateHome) {
  // Without the cast the list would mix nullptr_t with const char*, and no element type could be
  // deduced for the loop. The null stands for an unset variable.
  for (const char* state_home : {static_cast<const char*>(nullptr), "relative/state", ""}) {
    const TestGame scratch;
    ScopedVariable state_variable("XDG_STATE_HOME", state_home);
    // HOME is redirected too, so that the fallback lands in the scratch directory and not in the
    // real home of whoever runs the test.
    ScopedVariable home("HOME", scratch.directory().c_str());
    const StateDirectory state = OpenStateDirectory();
    if (state.fd >= 0) close(state.fd);
    EXPECT_EQ(state.path, scratch.directory() + "/.local/state/triple-dalvo") << state.problem;
  }
}

// Plays `games` one-player games with `recorder` on; returns the game's fixture directory.
void PlayGames(TestGame& test, Recorder& recorder, int games) {
  // The game gets only a pointer, so the recorder must live until RunProgram has returned.
  test.game.watcher = &recorder;
  Autoplayer player(test, AutoplayerOptions{.players = 1, .games = games, .seed = 3});
  ASSERT_EQ(RunProgram(test.game, 0), 0) << player.Confusion();
  // The number of games ordered is also the number asserted, so a run that ends early fails here
  // even if its exit status was 0.
  ASSERT_EQ(player.GamesFinished(), games);
}

std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no fixed order. Sorting is by character, not by number, so game-10
  // comes before game-9.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Recorder, KeepsTheNewestGamesInItsDirectory) {
  TestGame test;
  const fs::path directory = fs::path(test.directory()) / "records";
  fs::create_directory(directory);
  // A game from before, and files that are no records, which stay.
  testing::WriteBytes((directory / "game-7.record").string(), "old");
  testing::WriteBytes((directory / "notes.txt").string(), "mine");
  testing::WriteBytes((directory / "game-x.record").string(), "not a number");
  RecordingPlan plan;
  plan.version = testing::kTestVersion;
  plan.directory = directory.string();
  // Numbering goes on from game-7, so the four new games become 8, 9, 10 and 11. Keeping three
  // leaves 9 to 11: game-7 is dropped although it was there before, and game-8 although this
  // recorder wrote it.
  plan.keep = 3;
  Recorder recorder(plan);
  PlayGames(test, recorder, 4);
  EXPECT_EQ(Names(directory),
            (std::vector<std::string>{"game-10.record", "game-11.record", "game-9.record",
                                      "game-x.record", "notes.txt"}));
  struct stat status {};
  ASSERT_EQ(stat((directory / "game-11.record").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(testing::ReplayBytes(ReadBytes((directory / "game-11.record").string())).status, 0);
}

TEST(Recorder, NamedFileTakesTheFirstGameAndNumbersTheNext) {
  TestGame test;
  RecordingPlan plan;
  plan.version = testing::kTestVersion;
  // No directory is set in this plan: the later games take their names from this file, with -2 and
  // -3 added.
  plan.named_file = test.directory() + "/great";
  Recorder recorder(plan);
  PlayGames(test, recorder, 3);
  for (const char* name : {"great", "great-2", "great-3"}) {
    const auto replay = testing::ReplayBytes(ReadBytes(test.directory() + "/" + name));
    EXPECT_EQ(replay.status, 0) << name << ": " << replay.message;
  }
}

// A record that cannot be written: the game is played to its end and its scores are saved.
TEST(Recorder, AFailingRecordCostsTheGameNothing) {
  const TestGame scratch;
  const std::string fifo = scratch.directory() + "/fifo";
  // Opening a FIFO for writing normally blocks until somebody reads it, so a recorder that simply
  // opened its target would hang this test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A device, a directory that is not there, a FIFO nobody reads (which must not hold the
  // game), a terminal (which the game owns).
  for (const std::string& target :
       {std::string("/dev/full"), std::string("/nonexistent/directory/game.record"), fifo,
        std::string("/dev/tty")}) {
    // The targets fail at different points: /dev/full can be opened and refuses the writes with
    // ENOSPC, while the path with the missing directory cannot be opened at all.
    SCOPED_TRACE(target);
    TestGame test;
    RecordingPlan plan;
    plan.version = testing::kTestVersion;
    plan.named_file = target;
    Recorder recorder(plan);
    PlayGames(test, recorder, 1);
    // The table is read back from the disk and not from the game's memory, so this covers the save
    // as well as the play.
    const std::string table = ReadBytes(test.game.high_score_path);
    EXPECT_NE(table.find("Ann"), std::string::npos) << table;
    EXPECT_EQ(recorder.LastPath(), "");
  }
}

// A null `record_variable` means the variable is unset. `error` is compared as a whole, and `off`
// and `check` default to false so that rows can omit them.
struct OptionsCase {
  std::vector<std::string> words;
  const char* record_variable;
  std::vector<std::string> left;  // the words the game still sees
  std::string record, replay, error;
  bool off = false, check = false;
};

TEST(RecordOptions, AreTakenOutOfTheCommandLine) {
  const std::vector<OptionsCase> cases = {
      {{}, nullptr, {}, "", "", "", false, false},
      {{"sort", "--record", "a.rec", "--speech"}, nullptr, {"sort", "--speech"}, "a.rec", "", ""},
      {{"--no-record", "x"}, nullptr, {"x"}, "", "", "", true},
      {{}, "0", {}, "", "", "", true},
      {{}, "1", {}, "", "", "", false},
      // A file named on the command line is recorded whatever the environment says.
      {{"--record", "b"}, "0", {}, "b", "", "", false},
      {{"--replay", "r", "--check"}, nullptr, {}, "", "r", "", false, true},
      {{"--record"}, nullptr, {}, "", "", "--record needs a file"},
      {{"x", "--replay"}, nullptr, {"x"}, "", "", "--replay needs a file"},
      {{"--check"}, nullptr, {}, "", "", "--check goes with --replay FILE", false, true},
  };
  for (const OptionsCase& test_case : cases) {
    // Also needed for the null cases, where it hides a value set in the environment the tests run
    // in.
    ScopedVariable variable(kRecordVariable, test_case.record_variable);
    std::vector<std::string> storage = {"triple-dalvo"};
    storage.insert(storage.end(), test_case.words.begin(), test_case.words.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `storage`, which must not grow or change from here on.
    // As in main, the words are writable and a null ends the list.
    for (std::string& word : storage) argv.push_back(word.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());
    // Takes argc by reference and lowers it as it removes words: sort --record a.rec --speech
    // starts with argc 5 and ends with 3, leaving the program's name, sort and --speech.
    const RecordOptions options = TakeRecordOptions(argc, argv.data());
    std::vector<std::string> left(argv.begin() + 1, argv.begin() + argc);
    // The leading colons are needed, because plain testing would find dalvo::testing here and not
    // GoogleTest's namespace.
    const std::string trace = ::testing::PrintToString(test_case.words);
    EXPECT_EQ(left, test_case.left) << trace;
    // The closing null has to move down with the words, for code that walks argv to its null and
    // ignores argc.
    EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr) << trace;
    EXPECT_EQ(options.record, test_case.record) << trace;
    EXPECT_EQ(options.replay, test_case.replay) << trace;
    EXPECT_EQ(options.error, test_case.error) << trace;
    EXPECT_EQ(options.off, test_case.off) << trace;
    EXPECT_EQ(options.check, test_case.check) << trace;
  }
}

TEST(RecordOptions, NoRecorderWhereRecordingIsOffReplayingOrTheStateIsTheTablesDirectory) {
  const TestGame scratch;
  const std::string state = scratch.directory() + "/state";
  ScopedVariable variable("XDG_STATE_HOME", state.c_str());
  const RecordingPlan plan;
  RecordOptions options;
  const std::string table_elsewhere = scratch.directory() + "/3dviscor.dat";
  const std::string table_in_state = state + "/triple-dalvo/3dviscor.dat";
  EXPECT_NE(MakeRecorder(options, plan, table_elsewhere), nullptr);
  EXPECT_EQ(MakeRecorder(options, plan, table_in_state), nullptr);
  options.record = state + "/triple-dalvo/mine";  // named by the player: taken
  EXPECT_NE(MakeRecorder(options, plan, table_in_state), nullptr);
  // The named file is still set in `options`, so this shows that replaying wins over it.
  options.replay = "r";
  EXPECT_EQ(MakeRecorder(options, plan, table_elsewhere), nullptr);
  // Clears the named file and the replay, so that `off` alone decides the next result.
  options = {};
  options.off = true;
  EXPECT_EQ(MakeRecorder(options, plan, table_elsewhere), nullptr);
  // The table in the current directory, which is the state directory.
  options.off = false;
  const auto here = std::filesystem::current_path();
  // This throws if the directory is missing, and the test never makes it itself: the MakeRecorder
  // calls above must have done so.
  std::filesystem::current_path(state + "/triple-dalvo");
  // A bare file name has to be resolved against the current directory to be recognised. With
  // EXPECT and not ASSERT, a failure still reaches the line that restores the directory, which the
  // whole process shares.
  EXPECT_EQ(MakeRecorder(options, plan, "3dviscor.dat"), nullptr);
  std::filesystem::current_path(here);
}

}  // namespace
}  // namespace dalvo
