/*
 * Turns a game into the bytes of a record and back. EncodeHeader writes lines of text ended by a
 * blank one; RecordEncoder then gives the binary body event by event, with key events stored as
 * steps from the one before. A running checksum covers those bytes until Check or End writes it
 * out and starts it afresh, so the encoder's results must be stored in the order of the calls.
 * ParseRecord goes the other way: ParseHeader finds the start of the body, BodyReader hands out
 * its bytes, and events wait in a chunk for their checksum.
 */
#include "record/record_format.h"

#include <charconv>
#include <optional>

#include "flow/program_options.h"

namespace dalvo {

namespace {

// The first byte of an event. Below kLongKeys: keys whose ordinal step (0..55) and count
// (1..4) fit the byte; the other events have a tag of their own.
constexpr std::uint8_t kLongKeys = 0xE0;
constexpr std::uint8_t kCheckTag = 0xF0;
constexpr std::uint8_t kPendingTag = 0xF1;
constexpr std::uint8_t kEndTag = 0xF2;
constexpr std::uint8_t kCoachWaitedTag = 0xF3;
// 0xE0 >> 2 is 56, so the largest short form is step 55 with four bytes of keys: 55 * 4 + 3 = 223,
// or 0xDF, just below kLongKeys.
constexpr std::uint64_t kShortOrdinalSteps = kLongKeys >> 2;
constexpr std::size_t kShortMaxKeys = 4;
constexpr int kDieValues = 7;  // 0 (blank) to 6

// CRC-16/CCITT, bit by bit: a turn's bytes are few.
std::uint16_t Crc16(std::uint16_t crc, std::string_view bytes) {
  // The checksum so far comes in as a parameter, so feeding a turn in pieces gives the same result
  // as feeding it at once. The encoder does the first and the parser the second.
  for (const char byte : bytes) {
    crc = static_cast<std::uint16_t>(crc ^ (static_cast<std::uint8_t>(byte) << 8));
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
  }
  return crc;
}

// Keys held down or pressed in a row (the arrows over the card, mostly) repeat: a repeat
// is kRepeatMark and how many more times the key before it comes; the mark itself as a key
// is kRepeatMark, 0.
constexpr std::uint8_t kRepeatMark = 0xFF;
// The count has to fit one byte. A run of 300 equal keys becomes the key with 255 repeats, then
// the key again with 43.
constexpr std::size_t kLongestRepeat = 255;

// The key at `at`: an extended key is its 0 and its scan code.
std::size_t KeyLength(std::string_view codes, std::size_t at) {
  // A 0 that is the very last code has no scan code after it and counts as a key of one byte.
  return codes[at] == 0 && at + 1 < codes.size() ? 2 : 1;
}

// The two-byte string needs its length given, since its second byte is a zero that would otherwise
// end it.
std::string Literal(std::string_view key) {
  return key == std::string_view("\xFF", 1) ? std::string("\xFF\x00", 2) : std::string(key);
}

// Walks the keys run by run: each run is written as its first key and then either a repeat mark
// with a count or the further keys in full. UnpackKeys undoes it.
std::string PackKeys(std::string_view codes) {
  std::string packed;
  for (std::size_t at = 0; at < codes.size();) {
    const std::size_t length = KeyLength(codes, at);
    const std::string_view key = codes.substr(at, length);
    at += length;
    std::size_t repeats = 0;
    // At the end of the codes substr gives an empty view, which differs from any key, so the loop
    // stops before KeyLength could index past the end.
    while (repeats < kLongestRepeat && codes.substr(at, length) == key &&
           KeyLength(codes, at) == length) {
      ++repeats;
      at += length;
    }
    packed += Literal(key);
    // A repeat takes two bytes: worth it where it saves some.
    if (repeats * length > 2) {
      packed.push_back(static_cast<char>(kRepeatMark));
      packed.push_back(static_cast<char>(repeats));
    } else {
      for (std::size_t copy = 0; copy < repeats; ++copy) packed += Literal(key);
    }
  }
  return packed;
}

// None where the packing is broken (a repeat with nothing before it).
std::optional<std::string> UnpackKeys(std::string_view packed) {
  std::string codes;
  std::string last;
  for (std::size_t at = 0; at < packed.size();) {
    // The mark is looked for only where a key starts. A 0xFF that is the scan code of an extended
    // key is taken together with its 0 further down and is not mistaken for a repeat.
    if (static_cast<std::uint8_t>(packed[at]) == kRepeatMark) {
      if (at + 1 == packed.size()) return std::nullopt;
      const auto repeats = static_cast<std::uint8_t>(packed[at + 1]);
      at += 2;
      if (repeats == 0) {
        // The mark becomes the last key like any other, so a repeat that follows it repeats the
        // 0xFF key.
        last = std::string(1, static_cast<char>(kRepeatMark));
        codes += last;
        continue;
      }
      if (last.empty()) return std::nullopt;
      for (int copy = 0; copy < repeats; ++copy) codes += last;
      continue;
    }
    const std::size_t length = KeyLength(packed, at);
    last = std::string(packed.substr(at, length));
    codes += last;
    at += length;
  }
  return codes;
}

// Seven bits to a byte, the lowest first, with the top bit set on all but the last. 300 is written
// as 0xAC 0x02: 300 & 0x7F is 0x2C, and 300 >> 7 leaves 2.
void PutVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// High byte first, as BodyReader::Word expects it.
void PutWord(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value & 0xFF));
}

// A name in a header line: printable ASCII as it is, every other byte (and %) as %XX.
std::string EscapedName(std::string_view name) {
  std::string text;
  for (const char character : name) {
    const auto byte = static_cast<std::uint8_t>(character);
    // Spaces and line feeds have to be escaped because the header is split at both, and the
    // percent sign because it starts an escape. "AL B" becomes "AL%20B".
    if (byte > ' ' && byte < 127 && byte != '%') {
      text.push_back(character);
    } else {
      constexpr std::string_view kDigits = "0123456789ABCDEF";
      text += '%';
      text += kDigits[byte >> 4];
      text += kDigits[byte & 15];
    }
  }
  return text;
}

std::optional<std::string> UnescapedName(std::string_view text) {
  std::string name;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') {
      name.push_back(text[at]);
      continue;
    }
    unsigned value = 0;
    // Both digits have to be there: a percent sign with fewer than two characters after it makes
    // the whole name unreadable.
    if (at + 2 >= text.size()) return std::nullopt;
    const auto [end, error] =
        std::from_chars(text.data() + at + 1, text.data() + at + 3, value, 16);
    // from_chars stops at the first character that is no hex digit, so the end is checked too:
    // "%4G" reads one digit and is refused.
    if (error != std::errc() || end != text.data() + at + 3) return std::nullopt;
    name.push_back(static_cast<char>(value));
    at += 2;
  }
  return name;
}

}  // namespace

// The version, seed, draws and sorting lines are always written, as ParseHeader insists on them;
// the optional ones appear only when set. Apart from the names in the table, text goes in
// unescaped, so it must hold no line feed, which would end its line early.
std::string EncodeHeader(const RecordHeader& header) {
  std::string text;
  text += kRecordMagic;
  text += "\nformat " + std::to_string(kRecordFormat);
  text += "\nversion " + header.version;
  text += "\nseed " + std::to_string(header.seed);
  text += "\ndraws " + std::to_string(header.draws);
  text += "\nsorting " + std::to_string(header.sorting);
  text += "\nspoken " + std::to_string(header.spoken ? 1 : 0);
  text += "\nscreen-reader " + std::to_string(header.screen_reader ? 1 : 0);
  for (const PlayLevel level : header.computers) {
    text += "\ncomputer " + std::string(PlayLevelName(level));
  }
  if (header.computer_pace) text += "\ncomputer-pace " + std::to_string(*header.computer_pace);
  if (header.fixed_seed) text += "\nfixed-seed 1";
  for (const auto& [name, value] : header.options) text += "\n" + name + " " + value;
  for (const auto& entry : header.table) {
    text += "\ntable " + std::to_string(entry.place) + " " + std::to_string(entry.score) + " " +
            EscapedName(entry.name);
  }
  if (!header.started.empty()) text += "\nstarted " + header.started;
  text += "\n\n";
  return text;
}

// Adds the bytes to the running checksum and returns them unchanged; the checksum itself is
// written by the next Sealed.
std::string RecordEncoder::Chunk(std::string bytes) {
  crc_ = Crc16(crc_, bytes);
  return bytes;
}

std::string RecordEncoder::Sealed(std::string bytes) {
  // Computed before the checksum is appended, so it covers every byte since the last seal but not
  // itself. The reset then starts the next stretch, just as the parser does for its own.
  crc_ = Crc16(crc_, bytes);
  PutWord(bytes, crc_);
  crc_ = kCrcStart;
  return bytes;
}

// The codes go in unpacked behind their count. This has to come before the first key, check or
// coach event, since ParseRecord refuses it later on.
std::string RecordEncoder::Pending(std::string_view codes) {
  std::string out(1, static_cast<char>(kPendingTag));
  PutVarint(out, codes.size());
  out += codes;
  return Chunk(std::move(out));
}

std::string RecordEncoder::Keys(const RecordedKeys& keys) {
  // Only the differences from the previous keys are stored, which keeps the numbers small;
  // ParseRecord adds them up again, so no key event may be dropped or reordered.
  const std::uint64_t step = keys.ordinal - last_ordinal_;
  const std::uint64_t time = keys.centiseconds - last_centiseconds_;
  last_ordinal_ = keys.ordinal;
  last_centiseconds_ = keys.centiseconds;
  const std::string packed = PackKeys(keys.codes);
  std::string out;
  // Step 3 with two bytes of keys fits the short form: (3 << 2) | 1 is 13. The size is stored less
  // one, so empty keys have no short form and take the long one, as do large steps and longer
  // keys.
  if (step < kShortOrdinalSteps && !packed.empty() && packed.size() <= kShortMaxKeys) {
    out.push_back(static_cast<char>((step << 2) | (packed.size() - 1)));
  } else {
    out.push_back(static_cast<char>(kLongKeys));
    PutVarint(out, step);
    PutVarint(out, packed.size());
  }
  PutVarint(out, time);
  out += packed;
  return Chunk(std::move(out));
}

std::string RecordEncoder::Check(const TurnCheck& check) {
  std::string out(1, static_cast<char>(kCheckTag));
  out.push_back(static_cast<char>(check.turn));
  out.push_back(static_cast<char>(check.player));
  int packed = 0;
  // The dice are the digits of a number in base 7, the first die the highest: 1 2 3 4 5 grows
  // through 1, 9, 66 and 466 to 3267. Five dice reach at most 16806, which fits the word.
  for (const int die : check.dice) packed = packed * kDieValues + die;
  PutWord(out, static_cast<std::uint16_t>(packed));
  PutWord(out, check.draws);
  return Sealed(std::move(out));
}

std::string RecordEncoder::CoachWaited() {
  return Chunk(std::string(1, static_cast<char>(kCoachWaitedTag)));
}

// Sealed like a turn's check, so keys pressed after the last check are covered by this checksum.
std::string RecordEncoder::End(bool finished) {
  std::string out(1, static_cast<char>(kEndTag));
  out.push_back(finished ? 1 : 0);
  return Sealed(std::move(out));
}

namespace {

// Reads the body byte by byte; every read says whether the bytes held out.
class BodyReader {
 public:
  explicit BodyReader(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return next_ == bytes_.size(); }
  std::size_t Offset() const { return next_; }
  std::optional<std::uint8_t> Byte() {
    if (AtEnd()) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[next_++]);
  }
  std::optional<std::uint64_t> Varint() {
    std::uint64_t value = 0;
    // A 64-bit number takes at most ten bytes. If the tenth still says that more follow, the
    // number is refused rather than shifted out of range.
    for (int shift = 0; shift < 64; shift += 7) {
      const auto byte = Byte();
      if (!byte) return std::nullopt;
      value |= static_cast<std::uint64_t>(*byte & 0x7F) << shift;
      if ((*byte & 0x80) == 0) return value;
    }
    return std::nullopt;
  }
  std::optional<std::uint16_t> Word() {
    // Read in two statements because the order matters, and the operands of a single expression
    // could be evaluated either way round.
    const auto high = Byte();
    const auto low = Byte();
    if (!high || !low) return std::nullopt;
    return static_cast<std::uint16_t>((*high << 8) | *low);
  }
  std::optional<std::string> Codes(std::uint64_t count) {
    // Compared with what is left rather than added to next_, so a huge count from a damaged record
    // cannot overflow the sum.
    if (count > bytes_.size() - next_) return std::nullopt;
    std::string codes(bytes_.substr(next_, count));
    next_ += count;
    return codes;
  }
  std::string_view Since(std::size_t offset) const { return bytes_.substr(offset, next_ - offset); }

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
};

template <typename Number>
bool ReadNumber(std::string_view text, Number& value) {
  // The whole text has to be the number: an empty text, "12x", a leading space and a value too
  // large for the type are all refused.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// "PLACE SCORE NAME", the places 1 to 20 in order.
bool ReadTableEntry(std::string_view text, std::vector<RecordHeader::TableEntry>& table) {
  const std::size_t first = text.find(' ');
  const std::size_t second = first == std::string_view::npos ? first : text.find(' ', first + 1);
  if (second == std::string_view::npos) return false;
  RecordHeader::TableEntry entry;
  const auto name = UnescapedName(text.substr(second + 1));
  // "3 450 AL%20B" gives place 3, score 450 and the name "AL B". Places may be skipped but must
  // rise, so a repeated place is refused. The name may be empty as long as the space before it is
  // there.
  if (!ReadNumber(text.substr(0, first), entry.place) ||
      !ReadNumber(text.substr(first + 1, second - first - 1), entry.score) || !name ||
      entry.place < 1 || entry.place > kTableEntries ||
      (!table.empty() && entry.place <= table.back().place)) {
    return false;
  }
  entry.name = *name;
  table.push_back(entry);
  return true;
}

std::string TurnPlace(const TurnCheck& check) {
  return "turn " + std::to_string(check.turn) + ", player " + std::to_string(check.player);
}

// Reads the header into `record`; returns where the body starts, or none with the problem
// set.
std::optional<std::size_t> ParseHeader(std::string_view bytes, std::string_view running_version,
                                       ParsedRecord& record) {
  using Problem = ParsedRecord::Problem;
  RecordHeader& header = record.header;
  std::size_t start = 0;
  int line_number = 0;
  bool saw_version = false, saw_seed = false, saw_draws = false, saw_sorting = false;
  for (;;) {
    const std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      // Without a line feed in the first line, only the exact magic counts as a record cut short;
      // any other text is no record at all.
      if (line_number == 0 && bytes.substr(start) != kRecordMagic) break;
      record.problem = Problem::kHeaderCut;
      record.detail = "The record is cut short in its header: nothing of the game is left.";
      return std::nullopt;
    }
    const std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (line_number == 1) {
      if (line != kRecordMagic) break;
      continue;
    }
    if (line.empty()) {
      // The blank line ends the header, and what the loop returns is the offset just after it.
      // These four lines are required; others may be missing and leave their defaults.
      if (!(saw_version && saw_seed && saw_draws && saw_sorting)) {
        record.problem = Problem::kHeaderDamaged;
        record.detail = "The record's header is damaged: it lacks the " +
                        std::string(!saw_version ? "version"
                                    : !saw_seed  ? "seed"
                                    : !saw_draws ? "draws"
                                                 : "sorting") +
                        " line. Nothing could be replayed.";
        return std::nullopt;
      }
      return start;
    }
    const std::size_t space = line.find(' ');
    const std::string_view name = line.substr(0, space);
    const std::string_view value = space == std::string_view::npos ? "" : line.substr(space + 1);
    bool good = space != std::string_view::npos;
    if (name == "format") {
      int format = 0;
      good = good && ReadNumber(value, format);
      // EncodeHeader writes the format line ahead of the others, so a form this parser does not
      // know is refused before its other lines are interpreted.
      if (good && (format < kOldestRecordFormat || format > kRecordFormat)) {
        record.problem = Problem::kOtherVersion;
        record.detail =
            "The record is in a form this version of the game does not read "
            "(form " +
            std::string(value) + "). Nothing could be replayed.";
        return std::nullopt;
      }
    } else if (name == "version") {
      header.version = value;
      saw_version = true;
      // An empty running version switches this comparison off and lets a record of any version be
      // read.
      if (!running_version.empty() && value != running_version) {
        record.problem = Problem::kOtherVersion;
        record.detail = "The record was made by version " + std::string(value) +
                        " of the game; this is version " + std::string(running_version) +
                        ", which replays only its own records.";
        return std::nullopt;
      }
    } else if (name == "seed") {
      good = good && ReadNumber(value, header.seed);
      saw_seed = good;
    } else if (name == "draws") {
      good = good && ReadNumber(value, header.draws);
      saw_draws = good;
    } else if (name == "sorting") {
      good = good && ReadNumber(value, header.sorting);
      saw_sorting = good;
    } else if (name == "spoken" || name == "screen-reader") {
      int on = 0;
      good = good && ReadNumber(value, on) && (on == 0 || on == 1);
      (name == "spoken" ? header.spoken : header.screen_reader) = on == 1;
    } else if (name == "computer") {
      const std::optional<PlayLevel> level = ParsePlayLevel(value);
      good = good && level && header.computers.size() < kMostComputers;
      if (good) header.computers.push_back(*level);
    } else if (name == "computer-pace") {
      int pace = 0;
      good = good && ReadNumber(value, pace) && pace >= 0 && pace <= kMostComputerPace;
      if (good) header.computer_pace = pace;
    } else if (name == "fixed-seed") {
      good = good && value == "1";
      header.fixed_seed = good;
    } else if (name == "table") {
      good = good && ReadTableEntry(value, header.table);
    } else if (name == "started") {
      header.started = value;
    } else if (good && !name.empty()) {
      // A line with an unknown name is kept as an option instead of being refused, in the shape in
      // which EncodeHeader writes options.
      header.options.emplace_back(name, value);
    }
    if (!good) {
      record.problem = Problem::kHeaderDamaged;
      record.detail = "The record's header is damaged at line " + std::to_string(line_number) +
                      ". Nothing could be replayed.";
      return std::nullopt;
    }
  }
  // Reached only by the breaks above, when the first line is not the magic.
  record.problem = Problem::kNotARecord;
  record.detail = "This file is not a recorded game.";
  return std::nullopt;
}

}  // namespace

ParsedRecord ParseRecord(std::string_view bytes, std::string_view running_version) {
  using Problem = ParsedRecord::Problem;
  using Kind = RecordEvent::Kind;
  ParsedRecord record;
  const auto body_start = ParseHeader(bytes, running_version, record);
  if (!body_start) return record;
  BodyReader body(bytes.substr(*body_start));
  std::vector<RecordEvent> chunk;  // the events since the last check, until it vouches for them
  std::size_t chunk_start = 0;
  std::uint64_t ordinal = 0;
  std::uint64_t centiseconds = 0;
  std::string last_place = "the start of the game";
  // The events still in the chunk are left out: only those a checksum has vouched for stay in the
  // record, and last_place names the last check that held.
  auto damaged = [&](const std::string& what) {
    record.problem = Problem::kDamaged;
    record.detail = "The record is damaged after " + last_place + " (" + what + ").";
    return record;
  };
  auto cut = [&] {
    // Unlike damage, a cut keeps the events that were read whole since the last check, although no
    // checksum covers them.
    for (auto& event : chunk) record.events.push_back(std::move(event));
    record.problem = Problem::kCut;
    record.detail = "The record stops before the game's end.";
    return record;
  };
  // Checks the turn's bytes up to here against the checksum that follows them.
  enum class Seal { kGood, kCut, kBad };
  auto seal = [&]() {
    // Taken before the stored checksum is read, since Since reaches up to the reading position.
    // The next stretch then starts behind the checksum.
    const std::uint16_t expected = Crc16(kCrcStart, body.Since(chunk_start));
    const auto stored = body.Word();
    if (!stored) return Seal::kCut;
    if (*stored != expected) return Seal::kBad;
    chunk_start = body.Offset();
    return Seal::kGood;
  };
  while (!body.AtEnd()) {
    const std::uint8_t tag = *body.Byte();
    RecordEvent event;
    if (tag <= kLongKeys) {
      // Each read is made only if the one before it succeeded, so testing the last value is enough
      // to know that the whole event was there.
      std::optional<std::uint64_t> step, count;
      if (tag < kLongKeys) {
        step = tag >> 2;
        count = (tag & 3) + 1;
      } else {
        step = body.Varint();
        count = step ? body.Varint() : std::nullopt;
      }
      const auto time = count ? body.Varint() : std::nullopt;
      const auto packed = time ? body.Codes(*count) : std::nullopt;
      if (!packed) return cut();
      const auto codes = UnpackKeys(*packed);
      if (!codes) return damaged("keys that cannot be read");
      // Turns the stored steps back into running totals, both counted from 0 at the start of the
      // body.
      ordinal += *step;
      centiseconds += *time;
      event.keys = {ordinal, centiseconds, *codes};
      chunk.push_back(std::move(event));
    } else if (tag == kPendingTag) {
      const auto count = body.Varint();
      const auto codes = count ? body.Codes(*count) : std::nullopt;
      if (!codes) return cut();
      if (!record.events.empty() || !chunk.empty()) return damaged("keys out of place");
      record.pending = *codes;
    } else if (tag == kCheckTag) {
      const auto turn = body.Byte();
      const auto player = body.Byte();
      const auto packed = player ? body.Word() : std::nullopt;
      const auto draws = packed ? body.Word() : std::nullopt;
      // Once the bytes run out every further read gives none, so a missing turn or player shows
      // here as missing draws.
      if (!draws) return cut();
      event.kind = Kind::kCheck;
      event.check.turn = *turn;
      event.check.player = *player;
      int dice = *packed;
      // Takes the digits off from the last die backwards: 3267 % 7 is 5, then 466 gives 4, 66
      // gives 3, 9 gives 2 and 1 remains.
      for (int die = kDice - 1; die >= 0; --die) {
        event.check.dice[static_cast<std::size_t>(die)] = dice % kDieValues;
        dice /= kDieValues;
      }
      event.check.draws = *draws;
      const Seal sealed = seal();
      if (sealed == Seal::kCut) return cut();
      if (sealed == Seal::kBad) return damaged("its checksum does not match");
      // The check joins the chunk only after its checksum agreed, and the chunk then moves into
      // the record as a whole, with the check after the keys it covers.
      chunk.push_back(event);
      for (auto& kept : chunk) record.events.push_back(std::move(kept));
      chunk.clear();
      last_place = TurnPlace(event.check);
    } else if (tag == kCoachWaitedTag) {
      event.kind = Kind::kCoachWaited;
      chunk.push_back(event);
    } else if (tag == kEndTag) {
      const auto finished = body.Byte();
      if (!finished) return cut();
      const Seal sealed = seal();
      if (sealed == Seal::kCut) return cut();
      if (sealed == Seal::kBad || *finished > 1) return damaged("its checksum does not match");
      event.kind = Kind::kEnd;
      event.finished = *finished == 1;
      chunk.push_back(event);
      for (auto& kept : chunk) record.events.push_back(std::move(kept));
      // The end event finishes the parse; bytes that follow it are not looked at.
      return record;
    } else {
      return damaged("an unknown byte");
    }
  }
  // The bytes ran out between events without an end event, so even a body whose turns all matched
  // counts as cut, as does an empty one.
  return cut();
}

}  // namespace dalvo
