#include "highscores/merge.h"

#include <algorithm>

#include "state/grand_total.h"

namespace dalvo {

namespace {

inline constexpr std::size_t kCandidateNameLength = 40;

struct MergeCandidate {
  Text<kCandidateNameLength> name{kBlankHighScoreName};
  Integer score = 0;
  Flag taken = false;
};

// The first candidate not taken whose score is the highest of all, taken ones included.
MergeCandidate* Best(std::vector<MergeCandidate>& candidates) {
  Integer highest = candidates.front().score;
  for (const MergeCandidate& candidate : candidates) highest = std::max(highest, candidate.score);
  const auto best = std::find_if(candidates.begin(), candidates.end(), [&](const auto& candidate) {
    return !candidate.taken && candidate.score == highest;
  });
  return best == candidates.end() ? nullptr : &*best;
}

}  // namespace

void EnterIntoTable(GameState& state, const std::vector<TableEntry>& newcomers) {
  // The table's entries first, then the newcomers, at least four of them: a game's missing
  // players take part with a blank name and 0.
  std::vector<MergeCandidate> candidates(kTableEntries +
                                         std::max<std::size_t>(newcomers.size(), kPlayers));
  for (std::size_t n = 0; n < newcomers.size(); ++n) {
    candidates[kTableEntries + n].name = newcomers[n].name;
    candidates[kTableEntries + n].score = newcomers[n].score;
  }
  for (int entry = 1; entry <= kTableEntries; ++entry) {
    candidates[static_cast<std::size_t>(entry - 1)].name = state.HighScoreNames[entry].str();
    candidates[static_cast<std::size_t>(entry - 1)].score = state.HighScores[entry];
    state.HighScoreNames[entry] = kBlankHighScoreName;
    state.HighScores[entry] = 0;
  }
  for (int slot = 1; slot <= kMergeEntries; ++slot) {
    // Taken candidates still compete, with 0: once one is taken, a negative score can
    // never be the highest again, and the slots it would fill keep what they hold.
    MergeCandidate* best = Best(candidates);
    if (best == nullptr) continue;
    state.HighScoreNames[slot] = best->name.str();
    state.HighScores[slot] = best->score;
    best->score = 0;
    best->taken = true;
  }
}

std::vector<TableEntry> PlayerEntries(const GameState& state) {
  std::vector<TableEntry> players;
  for (int player = 1; player <= state.PlayerCount; ++player) {
    if (state.KeptOffTable[player]) continue;  // a computer, or a score the coach helped
    players.push_back(
        {state.PlayerNames[player].str(), static_cast<Integer>(GrandTotal(state, player))});
  }
  return players;
}

void MergeHighScores(GameState& state) {
  EnterIntoTable(state, PlayerEntries(state));
}

std::vector<TableEntry> TableEntries(const GameState& state) {
  std::vector<TableEntry> entries;
  for (int entry = 1; entry <= kTableEntries; ++entry) {
    entries.push_back({state.HighScoreNames[entry].str(), state.HighScores[entry]});
  }
  return entries;
}

}  // namespace dalvo
