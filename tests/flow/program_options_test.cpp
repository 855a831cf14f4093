// The command line: which words are options, which sort the dice, and the one-line answer
// to a value the game does not take.
#include "flow/program_options.h"

#include <gtest/gtest.h>

namespace dalvo {
namespace {

// Feeds lists of words to ParseProgramOptions and compares what comes back, with one table for
// lists it accepts and one for lists it refuses. An accepted list gives an empty error and filled
// options, where words that are no options are counted in sorting_words; a refused list gives an
// exact message. Words turns a braced list into a vector for the one call made outside the tables.
std::vector<std::string_view> Words(std::initializer_list<std::string_view> words) {
  return words;
}

TEST(ProgramOptions, OptionsAndTheirValuesAreNoSortingWords) {
  using L = PlayLevel;
  // An empty seed or pace means the option was not given, which is different from a given 0:
  // "--seed 0 w" expects seed 0 and one sorting word, because the 0 belongs to --seed and only w
  // is left over.
  const struct {
    std::vector<std::string_view> words;
    int sorting_words;
    std::vector<PlayLevel> computers;
    std::optional<std::uint32_t> seed;
    std::optional<int> pace;
    bool speech;
  } cases[] = {
      {{}, 0, {}, {}, {}, false},
      {{"sort"}, 1, {}, {}, {}, false},
      {{"--speech", "x", "y"}, 2, {}, {}, {}, true},
      {{"--screen-reader", "--seed", "9"}, 0, {}, 9u, {}, false},
      {{"--computer", "best"}, 0, {L::kBest}, {}, {}, false},
      {{"--computer=easy", "--computer", "good", "--computer", "best"},
       0,
       {L::kEasy, L::kGood, L::kBest},
       {},
       {},
       false},
      {{"--seed", "0", "w"}, 1, {}, 0u, {}, false},
      {{"--seed=4294967295"}, 0, {}, 4294967295u, {}, false},
      {{"--computer-pace", "0", "--computer", "easy"}, 0, {L::kEasy}, {}, 0, false},
      {{"--computer-pace=60000"}, 0, {}, {}, 60000, false},
      {{"--help", "--version"}, 2, {}, {}, {}, false},
      {{"--help"}, 1, {}, {}, {}, false},  // main.cpp answers it when it is the only word
      {{"--computers", "-seed", "--seed7"}, 3, {}, {}, {}, false},
  };
  for (const auto& c : cases) {
    std::string words;
    for (std::string_view word : c.words) words.append(word).append(" ");
    SCOPED_TRACE(words);
    const ParsedOptions parsed = ParseProgramOptions(c.words);
    // Checked first and fatally, so the options are not compared once a list has been refused.
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.sorting_words, c.sorting_words);
    EXPECT_EQ(parsed.options.computers, c.computers);
    EXPECT_EQ(parsed.options.seed, c.seed);
    EXPECT_EQ(parsed.options.computer_pace_milliseconds, c.pace);
    EXPECT_EQ(parsed.options.speech, c.speech);
  }
  // The table has no column for screen_reader: its row with that word shows just that the word is
  // not counted for sorting, so the switch itself is checked here.
  EXPECT_TRUE(ParseProgramOptions(Words({"x", "--screen-reader"})).options.screen_reader);
}

TEST(ProgramOptions, ABadValueIsToldInOneLine) {
  // The upper limits are tried one step outside, with 4294967296 and 60001, where the accepted
  // lists hold 4294967295 and 60000. The refused word is quoted in the message, but an ESC byte in
  // it comes back as the four visible characters \x1b.
  const struct {
    std::vector<std::string_view> words;
    std::string error;
  } cases[] = {
      {{"--computer", "hard"}, "--computer takes easy, good or best, not \"hard\""},
      {{"--computer", "Best"}, "--computer takes easy, good or best, not \"Best\""},
      {{"--computer="}, "--computer takes easy, good or best, not \"\""},
      {{"--computer"}, "--computer needs a value (see --help)"},
      {{"x", "--seed"}, "--seed needs a value (see --help)"},
      {{"--computer", "easy", "--computer", "easy", "--computer", "easy", "--computer", "easy"},
       "--computer at most three times: four players at most, one seat for a person"},
      {{"--seed", "-1"}, "--seed takes a whole number from 0 to 4294967295, not \"-1\""},
      {{"--seed", "4294967296"},
       "--seed takes a whole number from 0 to 4294967295, not \"4294967296\""},
      {{"--seed", "12x"}, "--seed takes a whole number from 0 to 4294967295, not \"12x\""},
      {{"--seed", "+3"}, "--seed takes a whole number from 0 to 4294967295, not \"+3\""},
      {{"--seed", "\x1b[2J"}, "--seed takes a whole number from 0 to 4294967295, not \"\\x1b[2J\""},
      {{"--computer-pace", "60001"},
       "--computer-pace takes milliseconds from 0 to 60000, not \"60001\""},
      {{"--computer-pace", "1.5"},
       "--computer-pace takes milliseconds from 0 to 60000, not \"1.5\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const ParsedOptions parsed = ParseProgramOptions(c.words);
    EXPECT_EQ(parsed.error, c.error);
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace dalvo
