// The spoken mode's failure said on the screen at once: the line over the last row while the
// screen it went over stays, and the report of what a library wrote meanwhile.
#include "terminal/speech_trouble.h"

#include <gtest/gtest.h>

#include "console/colours.h"
#include "support/test_game.h"
#include "terminal/caught_output.h"

namespace dalvo {
namespace {

TEST(SpeechTroubleTest, TheLineStandsOverTheLastRowUntilTheScreenChanges) {
  Screen title;
  title.Write("title");
  title.PlaceCursor(40, 12);
  SpeechTrouble trouble;
  EXPECT_FALSE(trouble.Notice("", title));  // speaking: nothing to say
  ASSERT_TRUE(trouble.Notice("no speech server answered", title));
  EXPECT_FALSE(trouble.Notice("the speech server stopped answering", title));  // once only

  const Screen shown = trouble.Over(title);
  EXPECT_EQ(testing::RowText(shown, 25, 1, 50),
            "Speech is not available: no speech server answered");
  EXPECT_EQ(shown.At(1, 25).background, kRed);
  EXPECT_EQ(shown.At(80, 25), title.At(80, 25));  // the corner cell, untouched
  EXPECT_EQ(testing::RowText(shown, 1, 1, 5), "title");
  EXPECT_EQ(shown.TextCursorColumn(), 40);
  EXPECT_EQ(shown.TextCursorRow(), 12);

  Screen menu = title;
  menu.Write("menu");
  EXPECT_EQ(trouble.Over(menu), menu);
  EXPECT_EQ(trouble.Over(title), title);  // gone for good
}

TEST(SpeechTroubleTest, TheLineIsPlainAndFitsTheRow) {
  const std::string line = TroubleLine("at /run/\x1b[2J\xc3\xa9" + std::string(100, 'x'));
  EXPECT_EQ(line.size(), 79u);
  EXPECT_EQ(line.substr(0, 37), "Speech is not available: at /run/\\x1b");
  EXPECT_EQ(line.substr(76), "...");
  for (const char c : line) EXPECT_TRUE(c >= 32 && c < 127) << int(c);
}

TEST(CaughtReportTest, ShowsLinesVisibleAndBounded) {
  const struct {
    const char* what;
    std::string bytes;
    std::size_t total;
    std::string report;
  } cases[] = {
      {"nothing", "", 0, ""},
      {"one line", "plugin: failed\n", 15, "  plugin: failed\n"},
      {"no line break", "a\nb", 3, "  a\n  b\n"},
      {"controls", "\x1b[31mred\r\n", 10, "  \\x1b[31mred\\r\n"},
      {"more than was kept", "a\n", 5000, "  a\n  (and 4998 bytes more)\n"},
      {"a long line", std::string(200, 'x'), 200,
       "  " + std::string(160, 'x') + "\n  " + std::string(40, 'x') + "\n"},
      {"many lines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", 21,
       "  1\n  2\n  3\n  4\n  5\n  6\n  7\n  8\n  (and 5 bytes more)\n"},
  };
  for (const auto& c : cases) {
    const std::string heading =
        c.total == 0 ? "" : "triple-dalvo: while the game ran, a library wrote:\n";
    EXPECT_EQ(CaughtReport(c.bytes, c.total), heading + c.report) << c.what;
  }
}

}  // namespace
}  // namespace dalvo
