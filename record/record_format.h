// The file of a recorded game: a few lines of text that say what the game needs to play
// the same again (its version, the seed and the random draws made before it, the sorting of
// the dice), then, in a compact binary form, every key the game read with the look for keys
// that brought it and its time, and after every turn a check of the dice. Each turn's bytes
// carry a checksum, so damage is found at the turn where it lies; a record is written as the
// game goes, so one that stops early (a game ended by a signal) is still good up to there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/game_state.h"
#include "state/play_level.h"

namespace dalvo {

// Where each turn's checksum (CRC-16/CCITT) starts.
inline constexpr std::uint16_t kCrcStart = 0xFFFF;

inline constexpr std::string_view kRecordMagic = "triple-dalvo record";
// Form 2 added the computer players, their pace, a seed given on the command line and the
// coach's waits for its tables; a record of form 1 holds none of them and is read as before.
inline constexpr int kRecordFormat = 2;
inline constexpr int kOldestRecordFormat = 1;

struct RecordHeader {
  std::string version;
  std::uint32_t seed = 0;
  std::uint64_t draws = 0;  // the generator's draws since the seed, when the game started
  int sorting = 0;          // the dice sorting option
  // The spoken and the screen-reader modes: the game draws the dice and blinks otherwise in
  // them, and takes keys of their own, so a replay plays in the modes the game had.
  bool spoken = false;
  bool screen_reader = false;
  // The computer players, in their seats' order, and the pause of their steps where the
  // command line gave one (otherwise the default of the mode the game had).
  std::vector<PlayLevel> computers;
  std::optional<int> computer_pace;
  // The seed was given on the command line: the game kept every player off the top twenty.
  bool fixed_seed = false;
  std::string started;  // when the game started, for people; not used in a replay
  // The score table the game started with, which its top twenty shows: the entries that are
  // not blank, by their place in the table.
  struct TableEntry {
    int place = 0;
    int score = 0;
    std::string name;
    bool operator==(const TableEntry&) const = default;
  };
  std::vector<TableEntry> table;
  // Further "name value" lines, kept in their order, that this version does not know.
  std::vector<std::pair<std::string, std::string>> options;
};

// Keys that one look for keys brought: the `ordinal`-th look since the game started, at
// `centiseconds` after its start.
struct RecordedKeys {
  std::uint64_t ordinal = 0;
  std::uint64_t centiseconds = 0;
  std::string codes;
};

// The dice of the player whose turn just ended, and the low bits of the generator's count of
// draws, which catch a draw made or missed anywhere in the turn.
struct TurnCheck {
  int turn = 0;
  int player = 0;
  std::array<int, kDice> dice{};
  std::uint16_t draws = 0;
  bool operator==(const TurnCheck&) const = default;
};

struct RecordEvent {
  // kCoachWaited: the coach was asked before the engine's tables were built, and said it was
  // working them out; where it is missing, the tables were ready.
  enum class Kind { kKeys, kCheck, kEnd, kCoachWaited };
  Kind kind = Kind::kKeys;
  RecordedKeys keys;
  TurnCheck check;
  bool finished = false;  // kEnd: the game's last turn was played, otherwise abandoned
};

std::string EncodeHeader(const RecordHeader& header);

// Encodes the body, event by event, as the game goes; each call returns the bytes to append.
class RecordEncoder {
 public:
  // Keys typed ahead before the game started; the first event, where there are any.
  std::string Pending(std::string_view codes);
  std::string Keys(const RecordedKeys& keys);
  std::string Check(const TurnCheck& check);
  std::string CoachWaited();
  std::string End(bool finished);

 private:
  std::string Chunk(std::string bytes);  // adds the bytes to the turn's checksum
  std::string Sealed(std::string bytes);

  std::uint64_t last_ordinal_ = 0;
  std::uint64_t last_centiseconds_ = 0;
  std::uint16_t crc_ = kCrcStart;
};

// What a record holds, as far as it could be read.
struct ParsedRecord {
  enum class Problem {
    kNone,           // whole, with its end
    kCut,            // stops before the game's end: the events up to there are good
    kDamaged,        // the events up to the last good check are kept
    kNotARecord,     // nothing to replay
    kOtherVersion,   // nothing to replay
    kHeaderDamaged,  // nothing to replay
    kHeaderCut,      // nothing to replay
  };
  RecordHeader header;
  std::string pending;
  std::vector<RecordEvent> events;
  Problem problem = Problem::kNone;
  // For the problems that leave nothing to replay: the whole message; for the others, what
  // was found (the replay adds where it stopped).
  std::string detail;
  bool Replayable() const {
    return problem == Problem::kNone || problem == Problem::kCut || problem == Problem::kDamaged;
  }
};

// Reads `bytes`; a record made by a version other than `running_version` is not replayed.
// An empty `running_version` takes every version's records: the test suite's records stay
// as they were made, and a change of the game that changes their play shows in their checks.
ParsedRecord ParseRecord(std::string_view bytes, std::string_view running_version);

}  // namespace dalvo
