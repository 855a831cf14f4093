// Where the speech server listens: SPEECHD_ADDRESS when it is set, as speech-dispatcher's
// own clients read it ("unix_socket:PATH", "unix_socket", "inet_socket:HOST:PORT",
// "inet_socket:HOST"), else the user's own socket under the runtime directory.
#pragma once

#include <string>

namespace dalvo {

struct SpeechAddress {
  bool named = false;     // given by SPEECHD_ADDRESS: a server the user runs
  std::string unix_path;  // a Unix socket's path, or empty for an Internet one
  std::string host;
  std::string port;
  std::string error;  // set => the variable names no address the game can use
};

// `variable` is SPEECHD_ADDRESS's value (null or empty: unset); `runtime_dir`, `cache_home`
// and `home` are XDG_RUNTIME_DIR, XDG_CACHE_HOME and HOME, each null where unset.
SpeechAddress ParseSpeechAddress(const char* variable, const char* runtime_dir,
                                 const char* cache_home, const char* home);

// The address the environment gives.
SpeechAddress SpeechAddressFromEnvironment();

}  // namespace dalvo
