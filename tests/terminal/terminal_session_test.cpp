// The strings that take the terminal and give it back, the crash handlers' reset among them.
#include "terminal/terminal_session.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

// clang-format off
#include <term.h>  // last: its capability names are macros
// clang-format on

namespace dalvo {
namespace {

// vt100's sgr0 carries padding ($<2>), which only slow terminals need and which a terminal
// shows as text: none of the session's strings may carry it, the reset written by the crash
// handlers included.
TEST(TerminalSessionTest, NoStringCarriesPadding) {
  const char* saved = std::getenv("TERM");
  const std::string old = saved != nullptr ? saved : "";
  setenv("TERM", "vt100", 1);
  {
    TerminalSession session;
    EXPECT_NE(session.ResetString().find("\x1b[m\x0f"), std::string::npos);
    for (const std::string& bytes :
         {session.ResetString(), session.Take(25), session.GiveBack(25)}) {
      EXPECT_EQ(bytes.find("$<"), std::string::npos) << bytes;
    }
  }
  del_curterm(cur_term);
  if (saved != nullptr) {
    setenv("TERM", old.c_str(), 1);
  } else {
    unsetenv("TERM");
  }
}

}  // namespace
}  // namespace dalvo
