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
  header.options = {{"computer", "2 best"}};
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
  EXPECT_EQ(record.header.options, header.options);
  EXPECT_EQ(record.header.table, header.table);
  // Every header line is printable text.
  const std::string text = bytes.substr(0, bytes.find("\n\n"));
  for (const char character : text) {
    EXPECT_TRUE(character == '\n' || (character >= ' ' && character < 127)) << int(character);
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
  bytes += encoder.Check({.turn = 39, .player = 4, .dice = {6, 6, 6, 6, 6}, .draws = 65535});
  bytes += encoder.End(false);
  const ParsedRecord record = ParseRecord(bytes, "v");
  ASSERT_EQ(record.problem, ParsedRecord::Problem::kNone) << record.detail;
  ASSERT_EQ(record.events.size(), keys.size() + 2);
  for (std::size_t index = 0; index < keys.size(); ++index) {
    const RecordEvent& event = record.events[index];
    ASSERT_EQ(event.kind, RecordEvent::Kind::kKeys) << index;
    EXPECT_EQ(event.keys.ordinal, keys[index].ordinal) << index;
    EXPECT_EQ(event.keys.centiseconds, keys[index].centiseconds) << index;
    EXPECT_EQ(event.keys.codes, keys[index].codes) << index;
  }
  EXPECT_EQ(record.events[keys.size()].check,
            (TurnCheck{.turn = 39, .player = 4, .dice = {6, 6, 6, 6, 6}, .draws = 65535}));
  EXPECT_FALSE(record.events.back().finished);
}

}  // namespace
}  // namespace dalvo
