/*
 * Turns the command-line words into a ProgramOptions value in one pass from left to right, and
 * copies the game's share of it into the Game. A table pairs each option that takes a value with a
 * function that checks and stores it; the parse loop finds the entry, gets the value from the same
 * word or the next, and calls the function. An empty string means success throughout, so the first
 * non-empty answer ends the parse. Options stored before an error stay in the result, so a caller
 * has to look at the error first.
 */
#include "flow/program_options.h"

#include <charconv>
#include <functional>

#include "console/visible_text.h"

namespace dalvo {

namespace {

// A decimal number from 0 to `most`, digits only.
std::optional<std::uint64_t> WholeNumber(std::string_view text, std::uint64_t most) {
  // Twelve digits cover both limits used here and are far below what 64 bits hold, so the
  // conversion cannot overflow. Leading zeros count towards the twelve.
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops without an error at the first character that is no digit, so "7x" is caught
  // only by comparing `end`. A sign is refused because the target is unsigned.
  if (error != std::errc() || end != text.data() + text.size() || value > most) {
    return std::nullopt;
  }
  return value;
}

// Piece by piece: GCC 12 warns falsely (-Wrestrict) of `"\"" + string&&` at -O2.
std::string Quoted(std::string_view value) {
  std::string quoted = "\"";
  quoted += VisibleText(value);
  quoted += '"';
  return quoted;
}

// An option that takes a value; `take` stores it, or says what is wrong with it.
struct ValueOption {
  std::string_view name;
  std::function<std::string(ProgramOptions&, std::string_view)> take;
};

std::string TakeComputer(ProgramOptions& options, std::string_view value) {
  const std::optional<PlayLevel> level = ParsePlayLevel(value);
  if (!level) return "--computer takes easy, good or best, not " + Quoted(value);
  // Tested before the push, so the list never grows past kMostComputers here.
  if (options.computers.size() == kMostComputers) {
    return "--computer at most three times: four players at most, one seat for a person";
  }
  options.computers.push_back(*level);
  return {};
}

std::string TakeSeed(ProgramOptions& options, std::string_view value) {
  const auto seed = WholeNumber(value, UINT32_MAX);
  if (!seed) return "--seed takes a whole number from 0 to 4294967295, not " + Quoted(value);
  options.seed = static_cast<std::uint32_t>(*seed);
  return {};
}

std::string TakePace(ProgramOptions& options, std::string_view value) {
  const auto pace = WholeNumber(value, kMostComputerPace);
  if (!pace) {
    return "--computer-pace takes milliseconds from 0 to 60000, not " + Quoted(value);
  }
  options.computer_pace_milliseconds = static_cast<int>(*pace);
  return {};
}

const ValueOption kValueOptions[] = {
    {"--computer", TakeComputer},
    {"--seed", TakeSeed},
    {"--computer-pace", TakePace},
};

}  // namespace

ParsedOptions ParseProgramOptions(const std::vector<std::string_view>& words) {
  ParsedOptions parsed;
  ProgramOptions& options = parsed.options;
  for (std::size_t index = 0; index < words.size(); ++index) {
    const std::string_view word = words[index];
    if (word == "--speech" || word == "--screen-reader") {
      (word == "--speech" ? options.speech : options.screen_reader) = true;
      continue;
    }
    const ValueOption* option = nullptr;
    std::optional<std::string_view> value;
    for (const ValueOption& candidate : kValueOptions) {
      // "--computer" is also the start of "--computer-pace", so a prefix alone is not enough: in
      // "--computer-pace=500" the character after "--computer" is '-', not '=', and only the
      // longer name matches.
      if (word == candidate.name) {
        option = &candidate;
      } else if (word.starts_with(candidate.name) && word.size() > candidate.name.size() &&
                 word[candidate.name.size()] == '=') {
        option = &candidate;
        // "--seed=" gives a value that is present but empty, so the next word is not taken and
        // WholeNumber refuses the empty text.
        value = word.substr(candidate.name.size() + 1);
      }
    }
    if (option == nullptr) {
      ++options.sorting_words;  // any other word at all sorts the dice
      continue;
    }
    if (!value) {
      if (index + 1 == words.size()) {
        parsed.error = std::string(option->name) + " needs a value (see --help)";
        return parsed;
      }
      // The next word is the value whatever it looks like: "--seed --speech" passes "--speech" to
      // TakeSeed, which refuses it.
      value = words[++index];
    }
    parsed.error = option->take(options, *value);
    if (!parsed.error.empty()) return parsed;
  }
  return parsed;
}

void ApplyProgramOptions(const ProgramOptions& options, Game& game) {
  game.computers.levels = options.computers;
  game.computers.pace_milliseconds = options.computer_pace_milliseconds;
  game.fixed_seed = options.seed;
}

}  // namespace dalvo
