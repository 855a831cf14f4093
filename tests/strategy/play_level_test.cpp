/*
 * Checks that the easy, good and best levels survive the trip through their names, and that a
 * changed case or trailing space is refused.
 */
#include <gtest/gtest.h>

#include "strategy/strategy.h"

namespace dalvo::testing {
namespace {

TEST(PlayLevel, NamesParseBackAndNothingElseParses) {
  for (const PlayLevel level : {PlayLevel::kEasy, PlayLevel::kGood, PlayLevel::kBest}) {
    EXPECT_EQ(ParsePlayLevel(PlayLevelName(level)), level);
  }
  for (const char* name : {"", "Easy", "best ", "hard", "0"}) {
    EXPECT_FALSE(ParsePlayLevel(name).has_value()) << name;
  }
}

}  // namespace
}  // namespace dalvo::testing
