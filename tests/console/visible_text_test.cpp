// Outside text made fit for a terminal: every control character written out, one line,
// and each escape read back one way only.
#include "console/visible_text.h"

#include <gtest/gtest.h>
#include <locale.h>

namespace dalvo {
namespace {

struct Case {
  const char* what;
  std::string text;
  bool utf8;  // in C.UTF-8, else in C
  std::string shown;
};

// The text made visible in the given locale, set for this thread alone.
std::string VisibleIn(const char* locale_name, const std::string& text) {
  const locale_t locale = newlocale(LC_CTYPE_MASK, locale_name, nullptr);
  if (locale == nullptr) return std::string("no locale ") + locale_name;
  const locale_t before = uselocale(locale);
  std::string shown = VisibleText(text);
  uselocale(before);
  freelocale(locale);
  return shown;
}

TEST(VisibleText, WritesOutEveryControlCharacterAndNothingElse) {
  const Case cases[] = {
      {"plain text", "/srv/games/3dviscor.dat", true, "/srv/games/3dviscor.dat"},
      {"a title sequence and the alternate screen", "\x1b]2;x\a\x1b[?1049h", false,
       "\\x1b]2;x\\x07\\x1b[?1049h"},
      {"line breaks and tab stay on one line", "a\nb\rc\td", true, "a\\nb\\rc\\td"},
      {"a backslash is doubled, so \\x1b in a name is no escape", "\\x1b", true, "\\\\x1b"},
      {"NUL, DEL and the highest control", std::string("\0\x7f\x1f", 3), true, "\\x00\\x7f\\x1f"},
      {"a UTF-8 letter where the locale is UTF-8", "Jos\xc3\xa9", true, "Jos\xc3\xa9"},
      {"the same bytes elsewhere", "Jos\xc3\xa9", false, "Jos\\xc3\\xa9"},
      {"an 8-bit CSI byte",
       "\x9b"
       "2J",
       true, "\\x9b2J"},
      {"a C1 CSI in UTF-8",
       "\xc2\x9b"
       "2J",
       true, "\\u009b2J"},
      {"the line separator and a reversal of direction",
       "a\xe2\x80\xa8"
       "b\xe2\x80\xae",
       true, "a\\u2028b\\u202e"},
      {"an overlong slash and a cut character", "\xc0\xaf\xe2\x82", true, "\\xc0\\xaf\\xe2\\x82"},
      {"a surrogate", "\xed\xa0\x80", true, "\\xed\\xa0\\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisibleIn(c.utf8 ? "C.UTF-8" : "C", c.text), c.shown) << c.what;
  }
}

}  // namespace
}  // namespace dalvo
