// The record's form read back as it was written: the header with the odd names a score table
// may hold, and keys in every shape the packing treats apart (repeats of plain and extended
// keys, the repeat mark itself as a key, an extended key's 0 cut off at the end, long gaps).
#include "record/record_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dalvo {
namespace {

using namespace std::string_literals;

TEST(RecordFormat, HeaderReadsBackAsWritten) {
  RecordHeader header;
  header.version = "1.2.3";
  header.seed = 4294967295u;
  header.draws = 123456789012ull;
  header.sorting = -3;
  header.started = "2027-01-03 02:33:12";
  header.computers = {PlayLevel::kGood, PlayLevel::kEasy, PlayLevel::kBest};
  header.computer_pace = 0;
  header.fixed_seed = true;
  header.options = {{"later-option", "2 best"}};  // a line this version does not know
  header.table = {{1, 382, "Ann"},
                  {2, 300, " lead and trail "},
                  {5, 7, "100%\x01\x1b[2J\xff\xb0"s},
                  {20, -1, ""}};
  const std::string bytes = EncodeHeader(header) + RecordEncoder().End(true);
  const ParsedRecord record = ParseRecord(bytes, "1.2.3");
  ASSERT_EQ(record.problem, ParsedRecord::Problem::kNone) << record.detail;
  EXPECT_EQ(record.header.seed, header.seed);
  EXPECT_EQ(record.header.draws, header.draws);
  EXPECT_EQ(record.header.sorting, header.sorting);
  EXPECT_EQ(record.header.started, header.started);
  EXPECT_EQ(record.header.computers, header.computers);
  EXPECT_EQ(record.header.computer_pace, header.computer_pace);
  EXPECT_TRUE(record.header.fixed_seed);
  EXPECT_EQ(record.header.options, header.options);
  EXPECT_EQ(record.header.table, header.table);
  // Every header line is printable text.
  const std::string text = bytes.substr(0, bytes.find("\n\n"));
  for (const char character : text) {
    EXPECT_TRUE(character == '\n' || (character >= ' ' && character < 127)) << int(character);
  }
}

// A record of the first form, from before the computer players, reads as it did: no computers,
// no pace, the seed from the clock. The computers' lines are checked as they are read.
TEST(RecordFormat, HeaderOfComputersIsCheckedAndTheFirstFormStillReads) {
  const std::string first_form =
      "triple-dalvo record\nformat 1\nversion v\nseed 5\ndraws 0\nsorting 0\n\n";
  const ParsedRecord old = ParseRecord(first_form + RecordEncoder().End(true), "v");
  ASSERT_EQ(old.problem, ParsedRecord::Problem::kNone) << old.detail;
  EXPECT_TRUE(old.header.computers.empty());
  EXPECT_FALSE(old.header.computer_pace);
  EXPECT_FALSE(old.header.fixed_seed);
  const struct {
    std::string lines;
    bool good;
  } cases[] = {
      {"computer easy\ncomputer good\ncomputer best\n", true},
      {"computer-pace 60000\nfixed-seed 1\n", true},
      {"computer great\n", false},
      {"computer Best\n", false},
      {"computer best\ncomputer best\ncomputer best\ncomputer best\n", false},  // no person
      {"computer-pace -1\n", false},
      {"computer-pace 60001\n", false},
      {"computer-pace\n", false},
      {"fixed-seed 0\n", false},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.lines);
    const std::string bytes = "triple-dalvo record\nformat 2\nversion v\nseed 5\ndraws 0\n" +
                              test_case.lines + "sorting 0\n\n" + RecordEncoder().End(true);
    const ParsedRecord record = ParseRecord(bytes, "v");
    EXPECT_EQ(record.problem,
              test_case.good ? ParsedRecord::Problem::kNone : ParsedRecord::Problem::kHeaderDamaged)
        << record.detail;
  }
}

TEST(RecordFormat, KeysReadBackAsWritten) {
  const std::vector<RecordedKeys> keys = {
      {0, 0, "2"},
      {0, 1, "Ann\r"},                            // the same look, later
      {1, 5, "\0\x50\0\x50\0\x50\0\x50\0\x48"s},  // arrows held down, then another
      {2, 5, "5555555"},                          // a plain key repeated
      {60, 200'000, "\xff\xff\xff\xff \xff"s},    // the repeat mark as a key; a long gap
      {61, 200'001, std::string(300, '\r')},      // longer than one repeat holds
      {1000, 200'002, "\0"s},                     // an extended key's 0 alone
      {1001, 200'003, "\0\xff\0\xff"s},           // scan code 255, twice
  };
  RecordEncoder encoder;
  RecordHeader header;
  header.version = "v";
  std::string bytes = EncodeHeader(header);
  for (const RecordedKeys& key : keys) bytes += encoder.Keys(key);
  bytes += encoder.CoachWaited();  // between keys and the turn's check, as in a turn
  bytes += encoder.Check({.turn = 39, .player = 4, .dice = {6, 6, 6, 6, 6}, .draws = 65535});
  bytes += encoder.End(false);
  const ParsedRecord record = ParseRecord(bytes, "v");
  ASSERT_EQ(record.problem, ParsedRecord::Problem::kNone) << record.detail;
  ASSERT_EQ(record.events.size(), keys.size() + 3);
  for (std::size_t index = 0; index < keys.size(); ++index) {
    const RecordEvent& event = record.events[index];
    ASSERT_EQ(event.kind, RecordEvent::Kind::kKeys) << index;
    EXPECT_EQ(event.keys.ordinal, keys[index].ordinal) << index;
    EXPECT_EQ(event.keys.centiseconds, keys[index].centiseconds) << index;
    EXPECT_EQ(event.keys.codes, keys[index].codes) << index;
  }
  EXPECT_EQ(record.events[keys.size()].kind, RecordEvent::Kind::kCoachWaited);
  EXPECT_EQ(record.events[keys.size() + 1].check,
            (TurnCheck{.turn = 39, .player = 4, .dice = {6, 6, 6, 6, 6}, .draws = 65535}));
  EXPECT_FALSE(record.events.back().finished);
}

}  // namespace
}  // namespace dalvo
