// Recorded games replayed on the scripted device: every screen, cell by cell and colours
// included, as the recorded game showed it; and the records that cannot be replayed whole say
// why and where, after showing what they could.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "console/keys.h"
#include "record/replay_device.h"
#include "state/grand_total.h"
#include "support/files.h"
#include "support/recorded_session.h"

namespace dalvo {
namespace {

using testing::AutoplayerOptions;
using testing::HadWildcard;
using testing::ReadBytes;
using testing::RecordedSession;
using testing::RecordSession;
using testing::ReplayBytes;
using testing::ReplayResult;
using testing::ScreenDump;
using testing::SessionOptions;

// The replay's screens equal the recorded game's, one for one; on failure, the first that
// differs.
void ExpectSameScreens(const std::vector<Screen>& replayed, const std::vector<Screen>& recorded,
                       const std::string& what) {
  ASSERT_FALSE(recorded.empty()) << what;
  const std::size_t common = std::min(replayed.size(), recorded.size());
  for (std::size_t index = 0; index < common; ++index) {
    ASSERT_EQ(replayed[index], recorded[index])
        << what << ": screen " << index << " differs\nreplayed:\n"
        << ScreenDump(replayed[index]) << "recorded:\n"
        << ScreenDump(recorded[index]);
  }
  EXPECT_EQ(replayed.size(), recorded.size()) << what;
}

// A replay stopped early shows the recorded game's screens up to where it stopped.
void ExpectPrefixOfScreens(const std::vector<Screen>& replayed, const std::vector<Screen>& recorded,
                           const std::string& what) {
  ASSERT_LE(replayed.size(), recorded.size()) << what;
  for (std::size_t index = 0; index < replayed.size(); ++index) {
    ASSERT_EQ(replayed[index], recorded[index]) << what << ": screen " << index;
  }
}

struct SessionCase {
  std::string name;
  SessionOptions options;
  std::size_t games;       // records the session leaves
  std::size_t largest_kb;  // the size each record keeps within
  bool wildcards = false;  // the first game holds a wildcard, as the case means it to
  // The coach had to wait for the engine's tables in the first game, and said so.
  bool coach_waited = false;
  // Who the first game kept off the top twenty, player by player; empty: not looked at.
  std::vector<bool> kept_off = {};
};

std::vector<SessionCase> SessionCases() {
  std::vector<SessionCase> cases;
  {
    SessionCase four{"four players with wildcards", {}, 1, 8, true};
    four.options.player = AutoplayerOptions{
        .players = 4, .seed = 3, .random_cell_percent = 10, .chase_five_of_a_kind = true};
    four.options.game_seed = 3;
    cases.push_back(four);
  }
  {
    // The second game starts where the first left the generator, and with the names and
    // state the first left behind.
    SessionCase two{"sorted dice, two players, two games", {}, 2, 4};
    two.options.player = AutoplayerOptions{.players = 2, .games = 2, .seed = 8};
    two.options.game_seed = 21;
    two.options.sorting_words = 1;
    cases.push_back(two);
  }
  {
    // Keys typed ahead of the menu's play choice are part of the game; ESC in the first
    // re-roll abandons it, and the automatic player plays the next one through.
    SessionCase abandoned{"a game abandoned, keys typed ahead", {}, 2, 4};
    abandoned.options.player = AutoplayerOptions{.players = 1, .seed = 4};
    abandoned.options.game_seed = 5;
    abandoned.options.typed_first = "21Ann\r \x1b";
    cases.push_back(abandoned);
  }
  {
    // The speech keys typed at the menu are taken there, before the game and its record
    // start: the replay, spoken or not, looks for keys just as often.
    SessionCase spoken{"the spoken mode with its speech keys", {}, 1, 4};
    spoken.options.player = AutoplayerOptions{.players = 1, .seed = 6};
    spoken.options.game_seed = 7;
    spoken.options.spoken = true;
    spoken.options.typed_first = std::string(1, static_cast<char>(kKeyTellTotals)) + "2" +
                                 std::string(1, static_cast<char>(kKeyRepeatSpeech));
    cases.push_back(spoken);
  }
  {
    // Nothing blinks or moves, the dice are written as numbers too: the replay does the same.
    SessionCase reader{"the screen-reader mode", {}, 1, 6};
    reader.options.player = AutoplayerOptions{.players = 2, .seed = 9};
    reader.options.game_seed = 10;
    reader.options.screen_reader = true;
    cases.push_back(reader);
  }
  {
    // The coach's answers under the dice and on the card, and the computers' paced turns,
    // which the automatic player's keys hurry: the coached person and the computers stay off
    // the top twenty in the replay as they did in the game.
    // The automatic player types at nearly every computer step, hurrying it: more keys than a
    // person would type.
    SessionCase coached{"a person with the coach against two computers", {}, 1, 12};
    coached.options.player = AutoplayerOptions{.players = 1, .seed = 14, .coach_percent = 20};
    coached.options.game_seed = 15;
    coached.options.computers = {.levels = {PlayLevel::kGood, PlayLevel::kBest},
                                 .pace_milliseconds = 300};
    coached.kept_off = {true, true, true};
    cases.push_back(coached);
  }
  {
    // Nobody plays but the computers, at a pace given, in the spoken mode; a seed given keeps
    // every player off the top twenty, and the replay draws the same dice from it.
    SessionCase alone{"computers alone, spoken, the seed given", {}, 1, 10};
    alone.options.player = AutoplayerOptions{.players = 0, .seed = 16};
    alone.options.spoken = true;
    alone.options.computers = {.levels = {PlayLevel::kEasy, PlayLevel::kBest},
                               .pace_milliseconds = 1700};
    alone.options.fixed_seed = 4'000'000'000u;
    // A speech key in a computer's pause: the game takes it, and the pause goes on. Until it
    // comes the automatic player types nothing.
    alone.options.typed_first = "20";  // the title's key plays; no person joins
    alone.options.typed_later_at = std::chrono::seconds(60);
    alone.options.typed_later = {static_cast<char>(kKeyTellTotals),
                                 static_cast<char>(kKeyTellDice)};
    alone.kept_off = {true, true};
    cases.push_back(alone);
  }
  {
    // The coach asked before the tables are built shows that it works them out; the replay,
    // whose engine is ready by now (the case above built it), shows it all the same.
    SessionCase waited{"the coach asked before the engine's tables are built", {}, 1, 8};
    waited.options.player = AutoplayerOptions{.players = 1, .seed = 19, .coach_percent = 5};
    waited.options.game_seed = 20;
    waited.options.computers = {.levels = {PlayLevel::kEasy}, .pace_milliseconds = 0};
    waited.options.fresh_engine = true;
    waited.coach_waited = true;
    waited.kept_off = {true, true};
    cases.push_back(waited);
  }
  {
    // A seed given keeps a person off the top twenty too, in the replay as in the game.
    SessionCase seeded{"a person and a computer, the seed given", {}, 1, 8};
    seeded.options.player = AutoplayerOptions{.players = 1, .seed = 21};
    seeded.options.fixed_seed = 22;
    seeded.options.computers = {.levels = {PlayLevel::kGood}, .pace_milliseconds = 0};
    seeded.kept_off = {true, true};
    cases.push_back(seeded);
  }
  {
    // A person who never asks the coach and an easy computer: only the computer stays off.
    SessionCase unaided{"a person against an easy computer, without the coach", {}, 1, 8};
    unaided.options.player = AutoplayerOptions{.players = 1, .seed = 17};
    unaided.options.game_seed = 18;
    unaided.options.computers = {.levels = {PlayLevel::kEasy}, .pace_milliseconds = 0};
    unaided.kept_off = {false, true};
    cases.push_back(unaided);
  }
  return cases;
}

TEST(RecordedGame, ReplaysToTheSameScreens) {
  for (const SessionCase& test_case : SessionCases()) {
    SCOPED_TRACE(test_case.name);
    const testing::TestGame directory;  // for its scratch directory
    const RecordedSession session = RecordSession(test_case.options, directory.directory());
    ASSERT_EQ(session.status, 0);
    ASSERT_EQ(session.records.size(), test_case.games);
    if (test_case.wildcards) {
      ASSERT_TRUE(HadWildcard(session.final_states.at(0)));
    }
    if (test_case.coach_waited) {
      const ParsedRecord record = ParseRecord(ReadBytes(session.records.at(0)), "");
      EXPECT_EQ(std::count_if(record.events.begin(), record.events.end(),
                              [](const RecordEvent& event) {
                                return event.kind == RecordEvent::Kind::kCoachWaited;
                              }),
                1);
      EXPECT_TRUE(std::any_of(
          session.screens.at(0).begin(), session.screens.at(0).end(), [](const Screen& screen) {
            return testing::RowText(screen, 13, 1, 30) == "Coach: working out the odds...";
          }));
    }
    for (std::size_t game = 0; game < session.records.size(); ++game) {
      const std::string bytes = ReadBytes(session.records[game]);
      EXPECT_LE(bytes.size(), test_case.largest_kb * 1024) << "game " << game;
      for (const bool spoken : {false, true}) {
        const std::string what =
            test_case.name + ", game " + std::to_string(game + 1) + (spoken ? ", spoken" : "");
        const ReplayResult replay = ReplayBytes(bytes, spoken);
        EXPECT_EQ(replay.status, kReplayMatched) << what << ": " << replay.message;
        EXPECT_TRUE(replay.message.starts_with("End of the recorded game")) << replay.message;
        EXPECT_FALSE(replay.touched_score_file) << what;
        ExpectSameScreens(replay.screens, session.screens[game], what);
        // At the recorded pace: the computers' pauses as long as they were.
        EXPECT_NEAR(replay.length.count(), session.lengths[game].count(), 100) << what;
        for (std::size_t player = 1; player <= test_case.kept_off.size(); ++player) {
          const GameState& played = session.final_states.at(0);
          const int p = static_cast<int>(player);
          EXPECT_EQ(played.KeptOffTable[p], test_case.kept_off[player - 1]) << what << " " << p;
          EXPECT_EQ(replay.final_state.KeptOffTable[p], played.KeptOffTable[p]) << what << " " << p;
          EXPECT_EQ(GrandTotal(replay.final_state, p), GrandTotal(played, p)) << what << " " << p;
        }
        // A spoken game's replay says the very words the game said, but for the menu's
        // last words that the game's first utterance took along; a game without speech
        // says nothing.
        std::vector<std::string> said, recorded;
        for (const auto& utterance : replay.spoken) said.push_back(utterance.text);
        const auto [from, to] = session.spoken_in_game[game];
        for (std::size_t index = from; index < to; ++index) {
          recorded.push_back(session.spoken[index].text);
        }
        if (!spoken || !test_case.options.spoken) {
          EXPECT_EQ(said, std::vector<std::string>{}) << what;
          continue;
        }
        ASSERT_FALSE(said.empty()) << what;
        ASSERT_EQ(said.size(), recorded.size()) << what;
        EXPECT_TRUE(recorded.front().ends_with(said.front())) << recorded.front();
        EXPECT_TRUE(std::equal(said.begin() + 1, said.end(), recorded.begin() + 1)) << what;
      }
    }
  }
}

TEST(RecordedGame, SaysHowItEnded) {
  const testing::TestGame directory;  // for its scratch directory
  SessionOptions options;
  options.player = AutoplayerOptions{.players = 1, .seed = 4};
  options.typed_first = "21Ann\r \x1b";
  const RecordedSession session = RecordSession(options, directory.directory());
  ASSERT_EQ(session.records.size(), 2u);
  EXPECT_EQ(ReplayBytes(ReadBytes(session.records[0])).message,
            "End of the recorded game: abandoned with ESC, and all 0 turns matched the record.");
  EXPECT_EQ(ReplayBytes(ReadBytes(session.records[1])).message,
            "End of the recorded game: played to its end, and all 39 turns matched the record.");
}

// One byte of a record changed, or the record cut, as a full disk, a crash or a hand might.
struct DamageCase {
  std::string name;
  std::function<std::string(std::string)> change;
  int status;
  std::string message;     // a regular expression for the whole message
  bool shows_some = true;  // it replays some turns before it stops, not only the first screens
  // Its screens are the recorded game's up to where it stops (not so where the dice differ).
  bool recorded_screens = true;
};

std::size_t BodyStart(const std::string& bytes) {
  return bytes.find("\n\n") + 2;
}

std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  bytes.replace(bytes.find(from), from.size(), to);
  return bytes;
}

TEST(RecordedGame, DamagedCutAndForeignRecordsSayWhatAndWhere) {
  const testing::TestGame directory;  // for its scratch directory
  SessionOptions options;
  options.player = AutoplayerOptions{.players = 2, .seed = 12};
  options.game_seed = 13;
  const RecordedSession session = RecordSession(options, directory.directory());
  const std::string whole = ReadBytes(session.records.at(0));
  const std::string place = R"(turn \d+, player [12], roll [123])";
  const std::vector<DamageCase> cases = {
      {"whole", [](std::string bytes) { return bytes; }, kReplayMatched,
       "End of the recorded game: played to its end, and all 78 turns matched the record\\."},
      {"cut in the middle",
       [](std::string bytes) { return bytes.substr(0, BodyStart(bytes) + (bytes.size() / 2)); },
       kReplayMatched,
       "The record stops here, at " + place +
           ": the game ended there, or its record was cut short\\. \\d+ turns matched the "
           "record\\."},
      {"cut before its last byte",
       [](std::string bytes) { return bytes.substr(0, bytes.size() - 1); }, kReplayMatched,
       "The record stops here, at the end of the game, after its last turn: .*78 turns matched "
       "the record\\."},
      {"no keys at all", [](std::string bytes) { return bytes.substr(0, BodyStart(bytes)); },
       kReplayMatched, "The record stops here, at the entry of the players: .* 0 turns matched.*",
       false},
      {"a byte changed in the middle",
       [](std::string bytes) {
         bytes[BodyStart(bytes) + bytes.size() / 3] ^= 0x21;
         return bytes;
       },
       kReplayDamaged,
       "The record is damaged after turn \\d+, player [12] \\(.*\\)\\. The replay stops at " +
           place + "\\."},
      {"a byte changed in the first turn",
       [](std::string bytes) {
         bytes[BodyStart(bytes) + 3] ^= 0x40;
         return bytes;
       },
       kReplayDamaged,
       "The record is damaged after the start of the game \\(.*\\)\\. The replay stops at the "
       "entry of the players\\.",
       false},
      {"another seed", [](std::string bytes) { return Replaced(bytes, "\nseed ", "\nseed 9"); },
       kReplayOutOfStep,
       "The dice differ from the record at turn 1, player 1, roll 3: the record has [1-6 ]+, the "
       "replay [1-6 ]+\\.|The replay is out of step with the record at turn 1, player 1, roll 3: "
       "the dice match, but not the random draws behind them\\.",
       true, false},
      {"the other sorting",
       [](std::string bytes) { return Replaced(bytes, "\nsorting 0", "\nsorting 1"); },
       kReplayOutOfStep,
       "The (dice differ from the record|replay is out of step with the "
       "record) at " +
           place + ": .*",
       true, false},
      {"another version",
       [](std::string bytes) { return Replaced(bytes, "\nversion 9.8.7-test", "\nversion 1.2"); },
       kReplayRefused,
       "The record was made by version 1\\.2 of the game; this is version 9\\.8\\.7-test, which "
       "replays only its own records\\.",
       false},
      {"another form",
       [](std::string bytes) { return Replaced(bytes, "\nformat 2", "\nformat 3"); },
       kReplayRefused,
       "The record is in a form this version of the game does not read \\(form 3\\)\\. Nothing "
       "could be replayed\\.",
       false},
      {"a damaged header line",
       [](std::string bytes) { return Replaced(bytes, "\ndraws ", "\ndraws x"); }, kReplayRefused,
       "The record's header is damaged at line 5\\. Nothing could be replayed\\.", false},
      {"a header without its seed",
       [](std::string bytes) { return Replaced(bytes, "\nseed ", "\nsown "); }, kReplayRefused,
       "The record's header is damaged: it lacks the seed line\\. Nothing could be replayed\\.",
       false},
      {"cut in its header", [](std::string bytes) { return bytes.substr(0, 30); }, kReplayRefused,
       "The record is cut short in its header: nothing of the game is left\\.", false},
      {"not a record", [](std::string) { return std::string("3dviscor\n0\n"); }, kReplayRefused,
       "This file is not a recorded game\\.", false},
      {"empty", [](std::string) { return std::string(); }, kReplayRefused,
       "This file is not a recorded game\\.", false},
  };
  for (const DamageCase& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    const ReplayResult replay = ReplayBytes(test_case.change(whole));
    EXPECT_EQ(replay.status, test_case.status) << replay.message;
    EXPECT_TRUE(std::regex_match(replay.message, std::regex(test_case.message))) << replay.message;
    if (test_case.recorded_screens) {
      ExpectPrefixOfScreens(replay.screens, session.screens.at(0), test_case.name);
    }
    EXPECT_EQ(replay.screens.size() > 10, test_case.shows_some) << replay.screens.size();
  }
}

// Every cut and every byte changed of a short record: the replay ends with one of its
// verdicts, never a crash, a hang or a read past the bytes (which the sanitizer build sees).
TEST(RecordedGame, AnyCutOrChangedByteEndsWithAVerdict) {
  const testing::TestGame directory;  // for its scratch directory
  SessionOptions options;
  options.player = AutoplayerOptions{.players = 1, .seed = 4};
  options.typed_first = std::string("21Ann\r x\r1\r\0\x50\r\r \x1b", 17);  // a turn, then ESC
  const RecordedSession session = RecordSession(options, directory.directory());
  const std::string whole = ReadBytes(session.records.at(0));
  ASSERT_LT(whole.size(), 400u);
  std::vector<std::string> changed;
  for (std::size_t length = 0; length < whole.size(); ++length) {
    changed.push_back(whole.substr(0, length));
  }
  for (std::size_t at = 0; at < whole.size(); ++at) {
    for (const char flip : {'\x01', '\x80', '\xFF'}) {
      std::string bytes = whole;
      bytes[at] = static_cast<char>(bytes[at] ^ flip);
      changed.push_back(bytes);
    }
  }
  for (const std::string& bytes : changed) {
    const ReplayResult replay = ReplayBytes(bytes);
    EXPECT_TRUE(replay.status == kReplayMatched || replay.status == kReplayOutOfStep ||
                replay.status == kReplayDamaged || replay.status == kReplayRefused)
        << replay.status << " " << replay.message;
    EXPECT_FALSE(replay.message.empty());
  }
}

}  // namespace
}  // namespace dalvo
