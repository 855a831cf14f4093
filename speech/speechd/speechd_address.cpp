/*
 * Turns environment values into one SpeechAddress and opens no socket. ParseSpeechAddress works
 * only on the strings handed to it, which SpeechAddressFromEnvironment reads with getenv. The
 * result names a Unix path or a host with a port; failing both, it carries an error, which the
 * voice's thread reports instead of connecting.
 */
#include "speech/speechd/speechd_address.h"

#include <cstdlib>
#include <string_view>

namespace dalvo {

namespace {

constexpr std::string_view kUnix = "unix_socket";
constexpr std::string_view kInet = "inet_socket";
constexpr const char* kDefaultPort = "6560";  // speech-dispatcher's own
constexpr const char* kSocketName = "/speech-dispatcher/speechd.sock";

bool Given(const char* value) {
  return value != nullptr && *value != '\0';
}

std::string DefaultSocket(const char* runtime_dir, const char* cache_home, const char* home) {
  // As the server places it: the runtime directory, else the user's cache.
  if (Given(runtime_dir)) return std::string(runtime_dir) + kSocketName;
  if (Given(cache_home)) return std::string(cache_home) + kSocketName;
  return std::string(Given(home) ? home : "") + "/.cache" + kSocketName;
}

}  // namespace

SpeechAddress ParseSpeechAddress(const char* variable, const char* runtime_dir,
                                 const char* cache_home, const char* home) {
  SpeechAddress address;
  if (!Given(variable)) {
    address.unix_path = DefaultSocket(runtime_dir, cache_home, home);
    return address;
  }
  address.named = true;
  const std::string_view text = variable;
  // With "inet_socket:localhost", method is "inet_socket" and rest "localhost"; without a colon,
  // method takes the whole text and rest stays empty.
  const std::string_view method = text.substr(0, text.find(':'));
  const std::string_view rest =
      method.size() < text.size() ? text.substr(method.size() + 1) : std::string_view();
  if (method == kUnix) {
    // Both branches become a view, perhaps into DefaultSocket's temporary; the assignment copies
    // it before that temporary is gone.
    address.unix_path = rest.empty() ? DefaultSocket(runtime_dir, cache_home, home) : rest;
  } else if (method == kInet && !rest.empty()) {
    const std::size_t colon = rest.find(':');
    address.host = rest.substr(0, colon);
    address.port = colon != std::string_view::npos ? rest.substr(colon + 1) : kDefaultPort;
  }
  // Reached by an unknown method, a bare "inet_socket", or an empty part as in
  // "inet_socket:localhost:".
  if (address.unix_path.empty() && (address.host.empty() || address.port.empty())) {
    address.error = "SPEECHD_ADDRESS is not unix_socket:PATH or inet_socket:HOST:PORT";
  }
  return address;
}

SpeechAddress SpeechAddressFromEnvironment() {
  return ParseSpeechAddress(std::getenv("SPEECHD_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"),
                            std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

}  // namespace dalvo
