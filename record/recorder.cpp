/*
 * Writes each game to its own file while it is played. GameStarts opens the file, writes the
 * header and then listens for keys; OnKeys and TurnEnds append encoded events, and GameEnds adds
 * the end mark and closes. An fd_ of -1 means that nothing is being recorded, and the appending
 * steps then do nothing. In a directory the files are numbered upwards, so the lowest numbers are
 * the first to be pruned.
 */
#include "record/recorder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "console/write_all.h"

namespace dalvo {

namespace {

constexpr std::string_view kRecordPrefix = "game-";
constexpr std::string_view kRecordSuffix = ".record";
constexpr mode_t kRecordMode = 0600;

// N of "game-N.record", or -1 for any other name.
long RecordNumber(std::string_view name) {
  // The middle must hold at least one character, so "game-.record" is refused.
  if (name.size() <= kRecordPrefix.size() + kRecordSuffix.size() ||
      !name.starts_with(kRecordPrefix) || !name.ends_with(kRecordSuffix)) {
    return -1;
  }
  const std::string_view digits =
      name.substr(kRecordPrefix.size(), name.size() - kRecordPrefix.size() - kRecordSuffix.size());
  long number = 0;
  for (const char digit : digits) {
    // The bound is tested before multiplying, so the result stays at or below 1,000,000,009 and
    // fits a 32-bit long.
    if (digit < '0' || digit > '9' || number > 100'000'000) return -1;
    number = number * 10 + (digit - '0');
  }
  return number;
}

std::vector<long> RecordNumbers(const std::string& directory) {
  std::vector<long> numbers;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return numbers;
  while (const dirent* entry = readdir(listing)) {
    if (const long number = RecordNumber(entry->d_name); number >= 0) numbers.push_back(number);
  }
  closedir(listing);
  // readdir promises no order; OpenNext needs the highest number last and Prune the lowest first.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::string RecordPath(const std::string& directory, long number) {
  return directory + "/" + std::string(kRecordPrefix) + std::to_string(number) +
         std::string(kRecordSuffix);
}

std::string TimeOfDayText(const TimeOfDay& time) {
  char text[16];
  // The remainders keep each field short enough for the 16 bytes.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hours % 100, time.minutes % 100,
                time.seconds % 100);
  return text;
}

}  // namespace

Recorder::~Recorder() {
  // The listener holds a pointer to this recorder, so it must go before the recorder does.
  if (console_ != nullptr) console_->SetKeyListener(nullptr);
  Close();
}

int Recorder::OpenNext() {
  // Counts failed openings too, so a named file's suffix follows the game's place in the run.
  ++games_;
  if (!plan_.named_file.empty()) {
    path_ = games_ == 1 ? plan_.named_file : plan_.named_file + "-" + std::to_string(games_);
    // Never waits for a FIFO's reader, and never writes to a terminal or a device: a record
    // goes to a regular file or nowhere.
    const int fd =
        open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, kRecordMode);
    struct stat status {};
    if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
      close(fd);
      return -1;
    }
    return fd;
  }
  if (plan_.directory.empty()) return -1;
  const std::vector<long> numbers = RecordNumbers(plan_.directory);
  long number = numbers.empty() ? 1 : numbers.back() + 1;
  // Another copy of the game may take the same number at the same moment: the next one then.
  for (int attempt = 0; attempt < 100; ++attempt, ++number) {
    path_ = RecordPath(plan_.directory, number);
    const int fd =
        open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kRecordMode);
    // Only a taken number is worth another try; any other error would most likely meet the next
    // number too.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void Recorder::Prune() const {
  if (!plan_.named_file.empty() || plan_.directory.empty()) return;
  const std::vector<long> numbers = RecordNumbers(plan_.directory);
  // Signed, so fewer files than keep gives a negative surplus and no deletion. With 31 files and
  // keep at 30, only the lowest number goes.
  const auto surplus = static_cast<std::ptrdiff_t>(numbers.size()) - plan_.keep;
  for (std::ptrdiff_t index = 0; index < surplus; ++index) {
    unlink(RecordPath(plan_.directory, numbers[static_cast<std::size_t>(index)]).c_str());
  }
}

void Recorder::GameStarts(Game& game) {
  Close();
  fd_ = OpenNext();
  if (fd_ < 0) {
    path_.clear();
    return;
  }
  // Runs after the opening, so the new file counts among those kept.
  Prune();
  console_ = &game.console;
  // A fresh encoder restarts the ordinals, times and checksum, which must not carry over from the
  // last game.
  encoder_ = RecordEncoder();
  looks_ = 0;
  start_ = game.console.device().Now();
  RecordHeader header;
  header.version = plan_.version;
  header.seed = game.random.seed();
  header.draws = game.random.draws();
  header.sorting = game.state.SortDiceOption;
  header.spoken = game.console.Speaking();
  header.screen_reader = game.console.ForScreenReaders();
  header.options = plan_.options;
  for (int place = 1; place <= kTableEntries; ++place) {
    const std::string& name = game.state.HighScoreNames[place].str();
    const int score = game.state.HighScores[place];
    if (score != 0 || name != kBlankHighScoreName) header.table.push_back({place, score, name});
  }
  header.started =
      (plan_.date.empty() ? "" : plan_.date + " ") + TimeOfDayText(game.console.LocalTime());
  std::string bytes = EncodeHeader(header);
  if (const std::string pending = game.console.PendingKeys(); !pending.empty()) {
    bytes += encoder_.Pending(pending);
  }
  Append(bytes);
  // Set last, so that no key can be written ahead of the header and the pending keys.
  game.console.SetKeyListener([this](std::string_view codes) { OnKeys(codes); });
}

void Recorder::OnKeys(std::string_view codes) {
  // Empty looks count as well, because the replay finds its place by counting looks: after two
  // empty ones, the first key has ordinal 2.
  const std::uint64_t look = looks_++;
  if (codes.empty() || fd_ < 0) return;
  const auto since = console_->device().Now() - start_;
  // Rounds down to hundredths, so 1239 ms gives 123; a negative time becomes 0 before the unsigned
  // cast.
  const auto centiseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(since).count() / 10;
  Append(encoder_.Keys({look, static_cast<std::uint64_t>(std::max<long long>(0, centiseconds)),
                        std::string(codes)}));
}

TurnCheck TurnCheckOf(const Game& game) {
  TurnCheck check;
  check.turn = game.state.TurnNumber;
  check.player = game.state.CurrentPlayer;
  // The game numbers its dice from 1, the check's array from 0.
  for (int die = 1; die <= kDice; ++die) {
    check.dice[static_cast<std::size_t>(die - 1)] = game.state.Dice[die][check.player];
  }
  // Keeps the count modulo 65536, so 65537 draws are stored as 1.
  check.draws = static_cast<std::uint16_t>(game.random.draws() & 0xFFFF);
  return check;
}

void Recorder::TurnEnds(const Game& game) {
  if (fd_ >= 0) Append(encoder_.Check(TurnCheckOf(game)));
}

void Recorder::GameEnds(const Game& game, bool finished) {
  // Done even when writing failed midway, since Append leaves the listener in place.
  game.console.SetKeyListener(nullptr);
  console_ = nullptr;
  if (fd_ >= 0) Append(encoder_.End(finished));
  Close();
}

void Recorder::Append(const std::string& bytes) {
  // A record that cannot be written stops here; what is on the disk stays good up to here.
  if (fd_ >= 0 && !WriteAll(fd_, bytes)) {
    Close();
    // An empty path tells LastPath's callers that the game has no full record.
    path_.clear();
  }
}

void Recorder::Close() {
  if (fd_ >= 0) close(fd_);
  // Makes a second Close harmless, as when the destructor follows GameEnds.
  fd_ = -1;
}

}  // namespace dalvo
