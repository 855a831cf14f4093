// The high-score file on a real file system: its exact bytes, the reading of damaged files,
// and saves that fail without losing the table already on disk.
#include "highscores/high_score_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "highscores/as_player.h"
#include "highscores/file_error.h"
#include "highscores/file_support.h"
#include "highscores/top_twenty.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

// GoogleTest builds a new fixture for each TEST_F, so no test sees another's files or table. SetUp
// resets the state once only; a test that loads several files in turn resets it again before each
// load whose entries it checks, since a table left in memory could pass for one that was read.
class HighScoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGameState(t.state); }
  const std::string& path() const { return t.game.high_score_path; }
  TestGame t;
};

TEST_F(HighScoreFileTest, MissingFileIsCreatedFromTheClearedTable) {
  // The mode checked below depends on the process-wide umask, so it is pinned to 022 for the load
  // and put back at once.
  const mode_t mask = umask(022);
  LoadHighScores(t.game);
  umask(mask);
  std::string expected;
  // A reset table has names of blanks, not empty ones, so FileText, which writes empty names for
  // entries not given, cannot build this text.
  for (int k = 1; k <= 20; ++k) expected += "                    \r\n0\r\n";
  EXPECT_EQ(ReadBytes(path()), expected);
  struct stat info {};
  ASSERT_EQ(stat(path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  // The listing also shows that creating the file leaves no helper file beside it.
  EXPECT_EQ(Entries(t.directory()), std::set<std::string>{"3dviscor.dat"});
}

TEST_F(HighScoreFileTest, NamesAndScoresRoundTripExactly) {
  LoadHighScores(t.game);
  // Each entry is an edge: blanks at both ends, an empty name, bytes above 127, a name that fills
  // all 20 characters, a lone blank, and both ends of the 16-bit score range.
  const std::vector<Entry> table = {
      {"  Ann with spaces  ", 32767},   {"", 734}, {"\x81\x94\xE1 \xDB\xB2", 0},
      {"Exactly twenty chars", -32768}, {" ", -1}, {"Zoe", 5}};
  SetTable(t.state, table);
  SaveHighScores(t.game);
  EXPECT_EQ(ReadBytes(path()), FileText(table));
  // Spelled out by hand, so that the format does not rest on FileText alone. The empty second name
  // still takes a line, hence the two line ends between 32767 and 734.
  const std::string start = "  Ann with spaces  \r\n32767\r\n\r\n734\r\n";
  EXPECT_EQ(ReadBytes(path()).substr(0, start.size()), start);

  // Without this reset the checks below would pass on the values SetTable left in memory.
  ResetGameState(t.state);
  LoadHighScores(t.game);
  for (std::size_t k = 0; k < table.size(); ++k) {
    const int entry = static_cast<int>(k) + 1;
    EXPECT_EQ(t.state.HighScoreNames[entry].str(), table[k].name) << "entry " << entry;
    EXPECT_EQ(t.state.HighScores[entry], table[k].score) << "entry " << entry;
  }
  // Entry 7 is the first one not given. A reset would have left blanks there, so an empty name
  // shows that it came from the file.
  EXPECT_EQ(t.state.HighScoreNames[7].str(), "");
}

struct DamagedCase {
  const char* what;
  std::string bytes;
  std::vector<Entry> loaded;  // the first entries; the others load as an empty name and 0
};

TEST_F(HighScoreFileTest, DamagedFilesLoadAndSaveWhole) {
  // An empty line is a name where a name is due but is skipped where a score is due: in the
  // line-feed case "7", "", "5" gives an empty name with 5, while "Ann", "", "  9 " gives Ann 9. A
  // score may follow blanks or a control character and ends at the next blank, so " \t 42 points"
  // reads as 42. Whatever the file ends without loads as an empty name or 0, as for Bob in the
  // second case.
  const DamagedCase cases[] = {
      {"empty file", "", {}},
      {"only a few lines", "Ann\r\n12\r\nBob\r\n", {{"Ann", 12}, {"Bob", 0}}},
      {"no line end at the end", "Ann\r\n5", {{"Ann", 5}}},
      {"long name line",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n5\r\nB\r\n6\r\n",
       {{"ABCDEFGHIJKLMNOPQRST", 5}, {"B", 6}}},
      {"blanks before a score, text after it",
       "Ann\r\n \t 42 points\r\nBob\r\n\x01-7 x\r\n",
       {{"Ann", 42}, {"Bob", -7}}},
      {"blank lines before a score", "Ann\r\n\r\n  9 \r\nBob\r\n+3\r\n", {{"Ann", 9}, {"Bob", 3}}},
      {"line feeds only", "Ann\n7\n\n5\nBob\n8\n", {{"Ann", 7}, {"", 5}, {"Bob", 8}}},
      {"carriage returns only", "Ann\r7\rBob\r8\r", {{"Ann", 7}, {"Bob", 8}}},
      {"leading zeros and the range ends",
       "A\r\n007\r\nB\r\n-32768\r\nC\r\n32767\r\n",
       {{"A", 7}, {"B", -32768}, {"C", 32767}}},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path(), c.bytes);
    ResetGameState(t.state);
    try {
      LoadHighScores(t.game);
    } catch (const ProgramExit& e) {
      // FAIL leaves the whole test, so the cases after this one do not run.
      FAIL() << e.message;
    }
    for (int k = 1; k <= kTableEntries; ++k) {
      const Entry expected =
          static_cast<std::size_t>(k) <= c.loaded.size() ? c.loaded[k - 1] : Entry{};
      EXPECT_EQ(t.state.HighScoreNames[k].str(), expected.name) << "entry " << k;
      EXPECT_EQ(t.state.HighScores[k], expected.score) << "entry " << k;
    }
    // The save writes all twenty entries in plain form, whatever the load accepted: "007" becomes
    // 7, "+3" becomes 3, and the 26-letter name stays cut to 20.
    SaveHighScores(t.game);
    EXPECT_EQ(ReadBytes(path()), FileText(c.loaded));
  }
}

// Lines far longer than a read's block, with their ends and scores falling on and around the
// block boundaries: names keep their first 20 characters, line ends split between two
// blocks count once.
TEST_F(HighScoreFileTest, LongLinesAcrossReadBlocksLoadByTheSameRules) {
  const std::string long_name = std::string(20, 'N');
  // The name's length moves everything after it: with 65535 letters the carriage return is byte
  // 65536 and its line feed byte 65537. The same length is used again for the blanks before the 7
  // and the text after it, so the score's own line spans blocks too.
  for (const std::size_t length :
       {4095u, 4096u, 65534u, 65535u, 65536u, 65537u, 131071u, 300000u}) {
    SCOPED_TRACE("name line of " + std::to_string(length));
    WriteBytes(path(), std::string(length, 'N') + "\r\n42\r\nB\r\n" + std::string(length, ' ') +
                           "7 and more " + std::string(length, 'x') + "\r\nC\r\n9\r\n");
    ResetGameState(t.state);
    LoadHighScores(t.game);
    EXPECT_EQ(t.state.HighScoreNames[1].str(), long_name);
    EXPECT_EQ(t.state.HighScores[1], 42);
    EXPECT_EQ(t.state.HighScores[2], 7);
    EXPECT_EQ(t.state.HighScoreNames[3].str(), "C");
    EXPECT_EQ(t.state.HighScores[3], 9);
  }
  // The carriage return the last character of a block, its line feed the first of the next.
  for (const std::size_t pad : {65532u, 65533u, 65531u}) {
    SCOPED_TRACE("blank run of " + std::to_string(pad));
    // "A" and its line end take 3 bytes, so 65532 blanks put the carriage return at byte 65536.
    // The other two lengths move the pair one byte on and one byte back, wholly to one side of the
    // boundary.
    WriteBytes(path(), "A\r\n" + std::string(pad, ' ') + "\r\nzz\r\n");
    const ProgramExit exit = ExitOf([&] { LoadHighScores(t.game); });
    EXPECT_EQ(exit.status, kMalformedScoreError);
    EXPECT_NE(exit.message.find(": entry 1, line 3: the score is not a number"), std::string::npos)
        << exit.message;
  }
}

// Something that is no regular file is never opened, so a FIFO cannot block the game and a
// device cannot feed it for ever; a directory keeps its own error number. A load ends the
// program; a save, whose game is over, keeps the players.
TEST_F(HighScoreFileTest, NamesThatLeadToNoRegularFileAreRefusedAtOnce) {
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string kind;
    int status;
  } cases[] = {
      {"directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); },
       "a directory", EISDIR},
      {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       "a FIFO (named pipe)", kNotAFileError},
      {"link to /dev/zero",
       [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
       "a character device", kNotAFileError},
      {"socket",
       [](const std::string& p) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(p.size(), sizeof address.sun_path);
         std::memcpy(address.sun_path, p.c_str(), p.size() + 1);
         ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(fd);
       },
       "a socket", kNotAFileError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(path());
    c.make(path());
    const std::string link =
        c.kind == "a character device" ? " (a link to /dev/zero)" : std::string();
    const std::string start = "triple-dalvo: cannot use 3dviscor.dat in " + t.directory() + link +
                              ": it is " + c.kind + ", not a regular file (error " +
                              std::to_string(c.status) + "); ";
    const ProgramExit exit = ExitOf([&] { LoadHighScores(t.game); });
    EXPECT_EQ(exit.status, c.status);
    EXPECT_TRUE(StartsWith(exit.message, start));
    // A save keeps the game's players instead, and says why below the top twenty.
    SetTable(t.state, {{c.what, 1}});  // each case's game of its own
    t.console.ClearScreen();           // as the top twenty does
    t.device.Type("\r\r");
    SaveHighScores(t.game);
    EXPECT_EQ(BottomLine(t.screen()),
              "3dviscor.dat is " + c.kind + "; the scores wait for your next game.");
    EXPECT_EQ(Entries(t.directory()), std::set<std::string>{"3dviscor.dat"});
  }
}

struct MalformedCase {
  std::string bytes;
  std::string where;  // entry and line of the report
  std::string problem;
};

TEST_F(HighScoreFileTest, MalformedScoreEndsTheProgramAndLeavesTheFile) {
  const std::string not_a_number = "the score is not a number";
  const std::string out_of_range = "the score is outside -32768 to 32767";
  const std::string no_score = "the file holds no score";
  const MalformedCase cases[] = {
      {"Ann\r\nBob\r\n", "entry 1, line 2", not_a_number},
      {"Ann\r\n\r\n\r\nBob\r\n", "entry 1, line 4", not_a_number},
      {"A\r\n1\r\nB\r\n12abc\r\n", "entry 2, line 4", not_a_number},
      {"A\r\n-\r\n", "entry 1, line 2", not_a_number},
      {"A\r\n1.5\r\n", "entry 1, line 2", not_a_number},
      {"A\r\n1\r\nB\r\n32768\r\n", "entry 2, line 4", out_of_range},
      {"A\n1\nB\n2\nC\n-32769\n", "entry 3, line 6", out_of_range},
      {"A\r\n99999999999999999999\r\n", "entry 1, line 2", out_of_range},
      // Another file of one line, never to be taken for a table and overwritten.
      {"ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIG ann@home\n", "entry 1, line 2", no_score},
      {"no line end", "entry 1, line 1", no_score},
      {"Ann\r\n  \r\n\r\n", "entry 1, line 4", no_score},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteBytes(path(), c.bytes);
    const ProgramExit exit = ExitOf([&] { LoadHighScores(t.game); });
    EXPECT_EQ(exit.status, kMalformedScoreError);
    EXPECT_EQ(exit.message, "triple-dalvo: cannot read 3dviscor.dat in " + t.directory() + ": " +
                                c.where + ": " + c.problem +
                                " (error 106); mend that line with a text editor, or move the "
                                "file away to start a new table");
    EXPECT_EQ(ReadBytes(path()), c.bytes);
  }
}

TEST_F(HighScoreFileTest, ReadOnlyFileIsNeverReplaced) {
  const std::string old = FileText({{"Keep", 50}});
  WriteBytes(path(), old);
  ReadOnly read_only(path());
  if (!read_only.active()) GTEST_SKIP() << "cannot make a file read-only here";
  const int error = geteuid() == 0 ? EPERM : EACCES;
  const std::string start =
      ReportStart("cannot open 3dviscor.dat in " + t.directory() + " for writing",
                  error == EPERM ? "operation not permitted" : "permission denied", error);

  const ProgramExit exit = ExitOf([&] { LoadHighScores(t.game); });
  EXPECT_EQ(exit.status, error);
  EXPECT_TRUE(StartsWith(exit.message, start));

  SetTable(t.state, {{"New", 80}});
  t.device.Type("\r\r");
  SaveHighScores(t.game);
  EXPECT_EQ(BottomLine(t.screen()),
            "3dviscor.dat: " +
                std::string(error == EPERM ? "operation not permitted" : "permission denied") +
                "; the scores wait for your next game.");
  EXPECT_EQ(ReadBytes(path()), old);
  EXPECT_EQ(Entries(t.directory()), std::set<std::string>{"3dviscor.dat"});
}

// A file size limit below the table's length would make either way of saving fail after its
// first bytes (and raise a signal that ends the program): the save is refused before it
// writes a byte.
TEST_F(HighScoreFileTest, SaveFailingPartWayKeepsTheOldFileAndLeavesNoCopy) {
  SetTable(t.state, {{"Keep", 50}});
  LoadHighScores(t.game);
  const std::string old = ReadBytes(path());

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 100;
  const sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  SetTable(t.state, {{"New", 80}});
  t.device.Type("\r\r");
  SaveHighScores(t.game);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);

  // The players' own file would be longer than the limit too.
  EXPECT_EQ(BottomLine(t.screen()),
            "3dviscor.dat: file too large, and the scores could not be kept aside.");
  EXPECT_EQ(ReadBytes(path()), old);
  EXPECT_EQ(Entries(t.directory()), std::set<std::string>{"3dviscor.dat"});
}

TEST_F(HighScoreFileTest, SaveReplacesTheFileALinkLeadsToAndKeepsItsPermissions) {
  const std::string real = t.directory() + "/real";
  ASSERT_EQ(mkdir(real.c_str(), 0755), 0);
  WriteBytes(real + "/scores", FileText({{"Old", 10}}));
  // An unusual mode, so that a replacement made with default permissions would show.
  ASSERT_EQ(chmod((real + "/scores").c_str(), 0640), 0);
  // The target is relative to the link's own directory, not to the current one.
  ASSERT_EQ(symlink("real/scores", path().c_str()), 0);

  LoadHighScores(t.game);
  EXPECT_EQ(t.state.HighScoreNames[1].str(), "Old");
  SetTable(t.state, {{"New", 80}});
  SaveHighScores(t.game);

  struct stat info {};
  // lstat looks at the link itself; stat would follow it and report a regular file even if the
  // link were intact.
  ASSERT_EQ(lstat(path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadBytes(real + "/scores"), FileText({{"New", 80}}));
  ASSERT_EQ(stat((real + "/scores").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // A copy left behind would be looked for here, beside the real file, and not beside the link.
  EXPECT_EQ(Entries(real), std::set<std::string>{"scores"});

  // A link to a file not made yet: the load creates that file.
  ASSERT_EQ(unlink(path().c_str()), 0);
  ASSERT_EQ(symlink("real/later", path().c_str()), 0);
  LoadHighScores(t.game);
  // Nothing has reset the state since the save, so the new file is made from the table still in
  // memory.
  EXPECT_EQ(ReadBytes(real + "/later"), FileText({{"New", 80}}));
  ASSERT_EQ(lstat(path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// The save after the top twenty finds the table gone bad, but the save right after the game
// wrote it: nothing is kept aside, so the next game does not enter the players twice.
TEST_F(HighScoreFileTest, APlayerSavedOnceIsNeverKeptAsideToo) {
  WriteBytes(path(), FileText({{"Old", 120}}));
  FinishGame(t.game, {{"Ann", 100}});
  SaveFinishedGame(t.game);
  unlink(path().c_str());
  ASSERT_EQ(mkfifo(path().c_str(), 0644), 0);
  SaveHighScores(t.game);
  EXPECT_EQ(BottomLine(t.screen()), "");
  EXPECT_EQ(KeptAside(t.state_directory()), "");
  unlink(path().c_str());
  WriteBytes(path(), FileText({{"Old", 120}, {"Ann", 100}}));
  FinishGame(t.game, {{"Bob", 90}});
  SaveFinishedGame(t.game);
  EXPECT_EQ(ReadBytes(path()), FileText({{"Old", 120}, {"Ann", 100}, {"Bob", 90}}));
}

// A sparse file of terabytes (a few bytes on the disk) holds no table, and finding so takes
// no longer than reading the most a table may hold: the load refuses it at once, and a save
// keeps the players, does not copy the terabytes aside, and writes the table.
TEST_F(HighScoreFileTest, ASparseFileIsReadOnlyAsFarAsATableCanGo) {
  WriteBytes(path(), "x");
  off_t size = 0;
  for (const off_t tebibytes : {15, 1}) {
    if (truncate(path().c_str(), tebibytes << 40) == 0) {
      size = tebibytes << 40;
      break;
    }
  }
  if (size == 0) GTEST_SKIP() << "no sparse file of a tebibyte here";
  // In a child held to 5 s of processor time, which reading the whole file would take hours.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{5, 5};
    setrlimit(RLIMIT_CPU, &limit);
    int status = 0;
    const ProgramExit exit = ExitOf([&] { LoadHighScores(t.game); });
    if (exit.status != kMalformedScoreError ||
        exit.message.find(": entry 1, line 1: the file goes on far longer than a table (") ==
            std::string::npos) {
      status = 2;
    }
    SetTable(t.state, {{"New", 80}});
    t.device.Type("\r\r");
    SaveHighScores(t.game);
    if (BottomLine(t.screen()) !=
        "3dviscor.dat was damaged and could not be kept aside; the scores are saved.") {
      status = 3;
    }
    _exit(status);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(ReadBytes(path()), FileText({{"New", 80}}));
  EXPECT_EQ(Entries(t.directory()), std::set<std::string>{"3dviscor.dat"});
}

// A rename that fails (here: the table is a mount point, which no rename may replace) leaves
// the save to rewrite the file in place, and no copy behind.
TEST_F(HighScoreFileTest, ASaveWhoseRenameFailsRewritesTheFileInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount";
  LoadHighScores(t.game);
  const std::string mounted = t.directory() + "/mounted.dat";
  WriteBytes(mounted, ReadBytes(path()));
  if (mount(mounted.c_str(), path().c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
  }
  SetTable(t.state, {{"New", 80}});
  t.device.Type("\r\r");
  SaveHighScores(t.game);
  const std::string on_mount = ReadBytes(path());
  const std::set<std::string> entries = Entries(t.directory());
  umount2(path().c_str(), MNT_DETACH);
  EXPECT_EQ(BottomLine(t.screen()), "");
  EXPECT_EQ(on_mount, FileText({{"New", 80}}));
  EXPECT_EQ(ReadBytes(mounted), FileText({{"New", 80}}));
  EXPECT_EQ(entries, (std::set<std::string>{"3dviscor.dat", "mounted.dat"}));
}

// The players' own file of players kept aside, found damaged: it is moved aside for the
// player to look at, the player is told, and the game at hand is kept or saved all the same.
TEST_F(HighScoreFileTest, ADamagedFileOfKeptPlayersIsKeptAsideAndCostsNoGame) {
  const std::string table = FileText({{"Old", 120}});
  WriteBytes(path(), table);
  const auto kept_file = [&] {
    for (const std::string& name : Entries(t.state_directory())) {
      if (name.find('.') == std::string::npos) return t.state_directory() + "/" + name;
    }
    return std::string();
  };
  const auto damaged = [&] {
    std::set<std::string> names;
    for (const std::string& name : Entries(t.state_directory())) {
      if (name.find(".damaged") != std::string::npos)
        names.insert(ReadBytes(t.state_directory() + "/" + name));
    }
    return names;
  };
  for (const bool at_keep : {true, false}) {
    SCOPED_TRACE(at_keep ? "found when a game is kept aside" : "found when a game is saved");
    // A game kept aside while the table is a FIFO makes the file; then it is damaged.
    WriteBytes(path(), table);
    FinishGame(t.game, {{"Ann", 100}});
    unlink(path().c_str());
    ASSERT_EQ(mkfifo(path().c_str(), 0644), 0);
    t.device.Type("\r\r");
    SaveHighScores(t.game);
    const std::string file = kept_file();
    ASSERT_NE(file, "");
    const std::string garbage = "not a list of players\n" + std::to_string(at_keep);
    WriteBytes(file, garbage);
    unlink(path().c_str());
    WriteBytes(path(), table);

    FinishGame(t.game, {{"Bob", 90}});
    if (at_keep) {
      unlink(path().c_str());
      ASSERT_EQ(mkfifo(path().c_str(), 0644), 0);
    }
    t.console.ClearScreen();  // as the top twenty does
    t.device.Type("\r\r");
    SaveHighScores(t.game);
    const std::string name = file.substr(file.rfind('/') + 1);
    const std::string told =
        "Kept-aside scores were damaged: now in " + name + (at_keep ? ".damaged." : ".damaged-2.");
    // The row shows what fits; the spoken notice says it all.
    const std::string notice =
        at_keep ? told + " 3dviscor.dat is a FIFO (named pipe); the scores wait for your next game."
                : told;
    EXPECT_EQ(BottomLine(t.screen()), notice.substr(0, kScreenColumns - 1));
    EXPECT_EQ(damaged().count(garbage), 1u);
    if (at_keep) {
      EXPECT_EQ(KeptAside(t.state_directory()), KeptAsideText(path(), {{"Bob", 90}}));
      unlink(path().c_str());
      WriteBytes(path(), table);
      FinishGame(t.game, {{"Cy", 80}});
      SaveFinishedGame(t.game);
      EXPECT_EQ(ReadBytes(path()), FileText({{"Old", 120}, {"Bob", 90}, {"Cy", 80}}));
    } else {
      EXPECT_EQ(ReadBytes(path()), FileText({{"Old", 120}, {"Bob", 90}}));
    }
    EXPECT_EQ(KeptAside(t.state_directory()), "");
  }
}

struct TurnedCase {
  const char* what;
  std::function<void(const std::string& path)> turn;  // as root, during the game
  std::string notice;                                 // after "3dviscor.dat"
  std::string report;                                 // the start of the next load's report
  int status;
};

// During a game in a shared directory, the table turns unusable: its owner takes the
// group's write permission, or another player puts a FIFO or a directory in its place. The
// finished game is not lost: its save keeps the players aside and says so, the end screens
// show them, and only the load before the next menu ends the program with the reason; the
// player's next game there, once the table is back, enters them.
TEST(SaveFailures, ATableTurnedUnusableDuringAGameKeepsThePlayersAndTheEndScreens) {
  if (!IsRoot()) GTEST_SKIP() << "needs root for another user's table";
  const TurnedCase cases[] = {
      {"its owner makes it 0644",
       [](const std::string& p) { ASSERT_EQ(chmod(p.c_str(), 0644), 0); }, ": permission denied",
       "cannot open 3dviscor.dat in {dir} for writing", EACCES},
      {"its owner makes it unreadable for the group (0620)",
       [](const std::string& p) { ASSERT_EQ(chmod(p.c_str(), 0620), 0); }, ": permission denied",
       "cannot read 3dviscor.dat in {dir}", EACCES},
      {"a FIFO renamed over it",
       [](const std::string& p) {
         ASSERT_EQ(mkfifo((p + ".fifo").c_str(), 0666), 0);
         ASSERT_EQ(rename((p + ".fifo").c_str(), p.c_str()), 0);
       },
       " is a FIFO (named pipe)", "cannot use 3dviscor.dat in {dir}", kNotAFileError},
      {"a directory in its place",
       [](const std::string& p) {
         ASSERT_EQ(unlink(p.c_str()), 0);
         ASSERT_EQ(mkdir(p.c_str(), 0777), 0);
       },
       " is a directory", "cannot use 3dviscor.dat in {dir}", EISDIR},
  };
  TestGame t;
  ASSERT_EQ(chmod(t.directory().c_str(), 0755), 0);
  int number = 0;
  for (const TurnedCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shared = t.directory() + "/shared" + std::to_string(++number);
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(chown(shared.c_str(), 0, kHousehold), 0);
    ASSERT_EQ(chmod(shared.c_str(), 02775), 0);
    const std::string path = shared + "/3dviscor.dat";
    const auto place_table = [&] {
      std::filesystem::remove_all(path);
      WriteBytes(path, FileText({{"Old", 120}}));
      ASSERT_EQ(chown(path.c_str(), kOtherId, kHousehold), 0);
      ASSERT_EQ(chmod(path.c_str(), 0664), 0);
    };
    place_table();
    t.game.high_score_path = path;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    // The player's copy: a game loaded and played, its end after the turn.
    const pid_t player = fork();
    ASSERT_GE(player, 0);
    if (player == 0) {
      close(go[1]);
      const PlayerResult result = AsPlayer([&] {
        FinishGame(t.game, {{"Ann", 100}});
        char byte = 0;
        if (read(go[0], &byte, 1) != 1) return std::string("no go");
        SaveFinishedGame(t.game);
        t.device.Type("\r\r");
        ShowTopTwenty(t.game);
        SaveHighScores(t.game);
        const std::string shown = RowText(t.screen(), 6, 1, 26) + "|" + BottomLine(t.screen());
        ResetGameState(t.state);
        const ProgramExit exit = ExitOf([&] { LoadHighScores(t.game); });  // before the next menu
        return shown + "|exit " + std::to_string(exit.status) + ": " + exit.message;
      });
      WriteBytes(t.directory() + "/result" + std::to_string(number), result.output);
      _exit(result.ran ? 0 : 1);
    }
    close(go[0]);
    // The game goes on for a while; meanwhile the table turns.
    usleep(100000);
    c.turn(path);
    ASSERT_EQ(write(go[1], "x", 1), 1);
    close(go[1]);
    int status = -1;
    ASSERT_EQ(waitpid(player, &status, 0), player);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string report = "triple-dalvo: " + c.report + ": ";
    std::string expected_report = report;
    expected_report.replace(expected_report.find("{dir}"), 5, shared);
    const std::string output = ReadBytes(t.directory() + "/result" + std::to_string(number));
    EXPECT_TRUE(StartsWith(output, "Ann                  - 100|3dviscor.dat" + c.notice +
                                       "; the scores wait for your next game.|exit " +
                                       std::to_string(c.status) + ": " + expected_report));
    EXPECT_EQ(KeptAside(t.state_directory()), KeptAsideText(path, {{"Ann", 100}}));

    place_table();
    const PlayerResult next = AsPlayer([&] {
      FinishGame(t.game, {{"Bob", 90}});
      SaveFinishedGame(t.game);
      return std::string("saved");
    });
    EXPECT_EQ(next.output, "saved");
    EXPECT_EQ(ReadBytes(path), FileText({{"Old", 120}, {"Ann", 100}, {"Bob", 90}}));
    EXPECT_EQ(KeptAside(t.state_directory()), "");
  }
}

}  // namespace
}  // namespace dalvo::testing
