#include "highscores/merge.h"

#include <algorithm>

namespace dalvo {

namespace {

inline constexpr int kCandidates = kMergeEntries;
inline constexpr std::size_t kCandidateNameLength = 40;

struct MergeCandidate {
  Text<kCandidateNameLength> name{kBlankHighScoreName};
  Integer score = 0;
  Flag taken = false;
};

Integer PlayerTotal(const GameState& state, int player) {
  int total = 0;
  for (int column = 1; column <= kColumns; ++column) total += state.CombinedTotal[column][player];
  return static_cast<Integer>(total);
}

}  // namespace

void MergeHighScores(GameState& state) {
  OneBased<MergeCandidate, kCandidates> candidates;
  for (int player = 1; player <= state.PlayerCount; ++player) {
    candidates[kTableEntries + player].name = state.PlayerNames[player].str();
    candidates[kTableEntries + player].score = PlayerTotal(state, player);
  }
  for (int entry = 1; entry <= kTableEntries; ++entry) {
    candidates[entry].name = state.HighScoreNames[entry].str();
    candidates[entry].score = state.HighScores[entry];
  }
  for (int entry = 1; entry <= kTableEntries; ++entry) {
    state.HighScoreNames[entry] = kBlankHighScoreName;
    state.HighScores[entry] = 0;
  }
  for (int slot = 1; slot <= kMergeEntries; ++slot) {
    // Taken candidates still compete, with 0: once one is taken, a negative score can
    // never be the highest again, and the slots it would fill keep what they hold.
    Integer highest = candidates[1].score;
    for (int c = 2; c <= kCandidates; ++c) highest = std::max(highest, candidates[c].score);
    for (int c = 1; c <= kCandidates; ++c) {
      MergeCandidate& candidate = candidates[c];
      if (candidate.taken || candidate.score != highest) continue;
      state.HighScoreNames[slot] = candidate.name.str();
      state.HighScores[slot] = candidate.score;
      candidate.score = 0;
      candidate.taken = true;
      break;
    }
  }
}

}  // namespace dalvo
