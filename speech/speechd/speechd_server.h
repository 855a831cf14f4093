// The user's own speech server, started where none runs yet as speech-dispatcher's clients
// start it, and stopped again at the end if the game started it and it could not speak:
// a server that hangs (without an audio device, say) is not left behind.
#pragma once

#include <chrono>
#include <string>

namespace dalvo {

// Runs the server's command (SPEECHD_CMD, else speech-dispatcher) with --spawn for the
// socket at `socket_path`, without the game's terminal, and waits for it `within`. Returns
// why it could not, or "".
std::string StartSpeechServer(const std::string& socket_path, std::chrono::milliseconds within);

// The process at the other end of a connected Unix `socket`, held so that it can be signalled
// safely later, where it is the player's own; -1 otherwise.
int HoldServerProcess(int socket);

// Ends the held server: SIGTERM, then SIGKILL after `grace`; closes `process`.
void StopServerProcess(int process, std::chrono::milliseconds grace);

}  // namespace dalvo
