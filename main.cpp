// PC-Triple Dalvo: a three-column dice game for one to four players on one keyboard.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/scripted_device.h"
#include "flow/program.h"
#include "flow/program_options.h"
#include "record/record_options.h"
#include "record/replay.h"
#include "record/screen_digest.h"
#include "state/game.h"
#ifdef DALVO_SHOW_TRACE
#include "terminal/show_trace_device.h"
#endif
#include "terminal/terminal_device.h"

namespace {

// Answer writes this with fputs, which adds no line end and reads no format, so the text carries
// its own last line feed and a percent sign would need no doubling.
constexpr const char* kUsage =
    "Usage: triple-dalvo [--speech] [--screen-reader] [WORD...]\n"
    "       triple-dalvo [--computer LEVEL]... [--seed N] [--computer-pace MS] ...\n"
    "       triple-dalvo [--record FILE | --no-record] ...\n"
    "       triple-dalvo [--speech] --replay FILE [--check]\n"
    "\n"
    "PC-Triple Dalvo, a full-screen dice game for one to four players at one\n"
    "keyboard: every player fills a score card of three columns, scored once,\n"
    "twice and three times, over 39 turns of up to three throws each. It needs a\n"
    "terminal of 80 x 24 or more.\n"
    "\n"
    "Any word on the command line starts the game with the dice sorted after every\n"
    "throw, but for the options named here; only --help or --version alone print\n"
    "this or the version instead.\n"
    "--speech (or DALVO_SPEECH=1 in the environment) speaks every screen through\n"
    "speech-dispatcher and keeps the terminal's cursor on the item in focus, for\n"
    "playing by ear. --screen-reader (or DALVO_SCREEN_READER=1) is for screen\n"
    "readers: nothing blinks or moves, the dice are written as numbers too, and\n"
    "the cursor stands on the item in focus.\n"
    "\n"
    "--computer LEVEL adds a computer player, up to three times; LEVEL is easy,\n"
    "good or best, the strongest. The game then asks how many people play besides\n"
    "them; with none the computers play alone, to be watched. --computer-pace MS\n"
    "is the pause of each computer step in milliseconds (600, in the spoken mode\n"
    "2000; 0: as fast as the screen shows); any key hurries a computer's turn and\n"
    "ESC leaves the game. --seed N (0 to 4294967295) fixes the dice, which the\n"
    "clock seeds otherwise. A computer's score, a score the coach helped and the\n"
    "scores of a game with known dice do not enter the top twenty.\n"
    "\n"
    "Every game is recorded, into ~/.local/state/triple-dalvo (the newest 30 are\n"
    "kept), or into FILE with --record FILE; --no-record or DALVO_RECORD=0 turns it\n"
    "off. --replay FILE plays a recorded game again (Space pauses, N and T step to\n"
    "the next throw and turn, + and - change the speed, Q leaves); with --check it\n"
    "replays without a terminal and says whether every turn matched the record.\n"
    "\n"
    "Keys:\n"
    "  0-4         choose from the main menu\n"
    "  any key     throw the dice\n"
    "  1-5         mark a die to throw again, or unmark it\n"
    "  ENTER       throw the marked dice again; place the roll\n"
    "  arrow keys  move the highlight over the score card\n"
    "  ?           the coach, while choosing dice or a cell: the best choice, and\n"
    "              the final score it and your choice can expect\n"
    "  ESC         leave the game for the main menu while choosing dice\n"
    "  Ctrl-X      the same, with speech or a screen reader\n"
    "  TAB         with speech or a screen reader: the next free cell\n"
    "  Ctrl-L      draw the screen again\n"
    "  Ctrl-C      end the program at once\n"
    "  Ctrl-R      spoken mode: say the last words again\n"
    "  Ctrl-T      spoken mode: say the scores and the free cells\n"
    "  Ctrl-D      spoken mode: say the dice and their marks\n"
    "  Ctrl-K      spoken mode: say what the keys do here\n"
    "\n"
    "The twenty best scores are kept in 3dviscor.dat in the current directory.\n"
    "More in the manual: man triple-dalvo\n";

// Prints `text`; a failed write (a full disk, a closed output) is an error, not a success.
int Answer(const char* text) {
  // fputs may only fill the buffer, so a full disk can stay unnoticed until the flush; both
  // results are needed before the status can be 0.
  if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
    std::perror("triple-dalvo: standard output");
    return 1;
  }
  return 0;
}

// The option on the command line, or its variable set to 1.
bool AskedFor(bool option, const char* variable_name) {
  // getenv gives null for an unset variable, which has to be ruled out before the string_view is
  // made. Only the exact text 1 counts: an empty value, 0 or yes leaves the answer to the option,
  // and no value of the variable can switch off an option that was given.
  const char* variable = std::getenv(variable_name);
  return option || (variable != nullptr && std::string_view(variable) == "1");
}

// Today's date for the record's header.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // A date such as 2001-02-03 takes ten characters and the closing zero, so it fits the 16. The
  // array starts as an empty string, which is what is returned if the local time cannot be had.
  char text[16] = "";
  if (localtime_r(&now, &local) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

int Replay(const dalvo::RecordOptions& options, bool speech) {
  const dalvo::ParsedRecord record = dalvo::ReadRecordFile(options.replay, DALVO_VERSION);
  // Refused before a terminal is opened, so the reason goes to standard error as an ordinary line.
  if (!record.Replayable()) {
    std::fprintf(stderr, "triple-dalvo: %s\n", record.detail.c_str());
    return dalvo::kReplayRefused;
  }
  if (options.check) {  // no terminal: a virtual clock and no keys but the record's
    dalvo::ScriptedDevice device;
    // The devices are stacked: the console talks to the replay device, which stands in front of
    // the scripted one. Each holds on to the one declared before it, so the order of these
    // declarations matters.
    dalvo::ReplayDevice replay(device, record, {.watched = false, .speed = 1});
    dalvo::ScreenDigest digest;
    // The lambda refers to digest rather than copying it, so the count and text printed at the end
    // are those of the screens shown during the replay.
    replay.WhenShown([&digest](const dalvo::Screen& screen) { digest.Add(screen); });
    dalvo::Console console(replay);
    dalvo::Game game(console);
    // The outcome of a check arrives as a ProgramExit: its message is printed above the screen
    // count and digest, and its status becomes the program's.
    try {
      dalvo::ReplayRecordedGame(game, replay, record);
    } catch (const dalvo::ProgramExit& exit) {
      std::printf("%s\nScreens: %d, digest %s\n", exit.message.c_str(), digest.Screens(),
                  digest.Text().c_str());
      return exit.status;
    }
  }
  // The terminal is opened only once the record is known to be replayable and no check was asked
  // for. The pointer owns the device that replay and console use, and being declared first it is
  // destroyed last.
  auto device = dalvo::OpenTerminalDevice(speech);
  dalvo::ReplayDevice replay(*device, record, {});
  dalvo::Console console(replay);
  dalvo::Game game(console);
  dalvo::ReplayRecordedGame(game, replay, record);
}

}  // namespace

int main(int argc, char** argv) {
  // Before the terminal is touched or the score file read.
  if (argc == 2 && std::string_view(argv[1]) == "--help") return Answer(kUsage);
  // DALVO_VERSION is joined to its neighbours while compiling, so it has to be defined as a string
  // literal. With a second argument beside it, --version is not answered here but goes on to the
  // option parsers.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    return Answer("triple-dalvo " DALVO_VERSION "\n");
  }
  // The words about records are taken out first: they do not sort the dice.
  const dalvo::RecordOptions records = dalvo::TakeRecordOptions(argc, argv);
  if (!records.error.empty()) {
    std::fprintf(stderr, "triple-dalvo: %s (see --help)\n", records.error.c_str());
    return dalvo::kUsageStatus;
  }
  // Starts past the program's name and covers the words that TakeRecordOptions left, which is why
  // that call has to come first.
  const dalvo::ParsedOptions parsed =
      dalvo::ParseProgramOptions(std::vector<std::string_view>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "triple-dalvo: %s\n", parsed.error.c_str());
    return dalvo::kUsageStatus;
  }
  const dalvo::ProgramOptions& options = parsed.options;
  const bool speech = AskedFor(options.speech, "DALVO_SPEECH");
  // Comes after the game's options are parsed, so a mistake in those is reported even with
  // --replay. Of them only the speech setting is passed on; the rest have no effect on a replay.
  if (!records.replay.empty()) return Replay(records, speech);
  auto device = dalvo::OpenTerminalDevice(speech);
#ifdef DALVO_SHOW_TRACE
  // For the tests and the benchmark: every shown screen recorded (see docs/performance.md).
  if (const char* trace = std::getenv(dalvo::kShowTraceVariable); trace != nullptr && *trace) {
    // The tracing device takes over the terminal device and replaces it in the same pointer. This
    // has to be done before the console below is tied to the device the pointer holds.
    device = dalvo::TraceShows(std::move(device), trace);
  }
#endif
  dalvo::Console console(*device);
  console.SetScreenReader(AskedFor(options.screen_reader, "DALVO_SCREEN_READER"));
  dalvo::Game game(console);
  dalvo::RecordingPlan plan;
  plan.version = DALVO_VERSION;
  plan.date = Today();
  // The recorder is made after the game because it needs the game's high-score path, and after the
  // plan has its version and date.
  const auto recorder = dalvo::MakeRecorder(records, plan, game.high_score_path);
  // The game only borrows the recorder; main owns it and has to keep it until RunProgram has
  // returned.
  game.watcher = recorder.get();
  dalvo::ApplyProgramOptions(options, game);
  const int status = dalvo::RunProgram(game, options.sorting_words);
  // The status of the game goes out through the device, not through a return statement.
  device->Exit(status, {});
}
