// How strongly the strategy engine plays, for a computer player, as the command line and the
// game's records name it.
#pragma once

#include <optional>
#include <string_view>

namespace dalvo {

enum class PlayLevel {
  kEasy,  // the most points this turn
  kGood,  // exact choices this turn, the future valued column by column
  kBest,  // the strongest
};

inline std::string_view PlayLevelName(PlayLevel level) {
  switch (level) {
    case PlayLevel::kEasy:
      return "easy";
    case PlayLevel::kGood:
      return "good";
    case PlayLevel::kBest:
      break;
  }
  return "best";
}

// "easy", "good" or "best"; anything else gives nothing.
inline std::optional<PlayLevel> ParsePlayLevel(std::string_view name) {
  for (const PlayLevel level : {PlayLevel::kEasy, PlayLevel::kGood, PlayLevel::kBest}) {
    if (name == PlayLevelName(level)) return level;
  }
  return std::nullopt;
}

}  // namespace dalvo
