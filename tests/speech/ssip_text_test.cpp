// The speech text and the server's address, as the voice puts them on the wire and reads
// them from the environment.
#include <gtest/gtest.h>

#include "speech/speechd/speechd_address.h"
#include "speech/speechd/ssip_session.h"

namespace dalvo {
namespace {

// A line holding only a dot ends the text in SSIP, so a dot that opens a line is doubled, while
// one inside a line, as in "1.5", stays single. CRLF, a lone LF and a lone CR each count as one
// break: "a\n\n." becomes "a", an empty line and "..", then the closing dot.
TEST(SsipSpeechDataTest, LineBreaksAndLeadingDotsCannotEndTheText) {
  const struct {
    const char* text;
    const char* data;
  } cases[] = {
      {"Roll 1: 3 3 5 6 1.", "Roll 1: 3 3 5 6 1.\r\n.\r\n"},
      // A name that tries to end the text and send a command of its own.
      {"Ann\r\n.\r\nQUIT", "Ann\r\n..\r\nQUIT\r\n.\r\n"},
      {".", "..\r\n.\r\n"},
      {"a\nb\rc\r\n.d", "a\r\nb\r\nc\r\n..d\r\n.\r\n"},
      {"a\n\n.", "a\r\n\r\n..\r\n.\r\n"},
      {"", "\r\n.\r\n"},
      {"1.5 é", "1.5 é\r\n.\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(SsipSpeechData(c.text), c.data) << c.text;
}

TEST(SpeechAddressTest, ReadsTheVariableAsTheServersClientsDo) {
  const struct {
    const char* variable;
    const char* runtime;
    // With no runtime directory the path falls back to .cache under the home directory; a bare
    // "unix_socket" gives the same default path as an unset variable.
    const char* unix_path;
    const char* host;
    // A host given without a port gets 6560.
    const char* port;
    // True for a non-empty variable, even one that fails to parse; an empty one counts as unset.
    bool named;
    bool error;
  } cases[] = {
      {nullptr, "/run/user/7", "/run/user/7/speech-dispatcher/speechd.sock", "", "", false, false},
      {"", nullptr, "/home/ann/.cache/speech-dispatcher/speechd.sock", "", "", false, false},
      {"unix_socket:/tmp/s.sock", "/run/user/7", "/tmp/s.sock", "", "", true, false},
      {"unix_socket", "/run/user/7", "/run/user/7/speech-dispatcher/speechd.sock", "", "", true,
       false},
      {"inet_socket:127.0.0.1:7000", nullptr, "", "127.0.0.1", "7000", true, false},
      {"inet_socket:localhost", nullptr, "", "localhost", "6560", true, false},
      {"inet_socket:", nullptr, "", "", "", true, true},
      {"pipe:/tmp/x", nullptr, "", "", "", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable != nullptr ? c.variable : "(unset)");
    const SpeechAddress address = ParseSpeechAddress(c.variable, c.runtime, nullptr, "/home/ann");
    EXPECT_EQ(address.named, c.named);
    EXPECT_EQ(!address.error.empty(), c.error) << address.error;
    // A rejected address promises only its error text, so the table's empty path, host and port go
    // unchecked.
    if (c.error) continue;
    EXPECT_EQ(address.unix_path, c.unix_path);
    EXPECT_EQ(address.host, c.host);
    EXPECT_EQ(address.port, c.port);
  }
}

}  // namespace
}  // namespace dalvo
