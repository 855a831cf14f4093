// How strongly a computer player plays, as the command line names it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dalvo {

// Weakest first: easy takes the most points of the turn, best plays the strongest game.
enum class ComputerLevel { kEasy, kGood, kBest };

inline std::string_view ComputerLevelName(ComputerLevel level) {
  switch (level) {
    case ComputerLevel::kEasy:
      return "easy";
    case ComputerLevel::kGood:
      return "good";
    case ComputerLevel::kBest:
      return "best";
  }
  return "best";
}

inline std::optional<ComputerLevel> ComputerLevelNamed(std::string_view name) {
  for (ComputerLevel level : {ComputerLevel::kEasy, ComputerLevel::kGood, ComputerLevel::kBest}) {
    if (name == ComputerLevelName(level)) return level;
  }
  return std::nullopt;
}

}  // namespace dalvo
