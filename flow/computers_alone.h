// A game of computer players alone, as `triple-dalvo --computer LEVEL... --seed N
// --computer-pace 0` plays it after menu choice 2 and 0 people, on the scripted device: the
// same title, menu, turns, throws and animations, so the same dice, in virtual time. For
// the benchmark of the computer players and the tests that compare it with the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/play_level.h"
#include "strategy/strategy.h"

namespace dalvo {

// The final scores of the computers, in the order of `levels` (one to three). The
// high-score file is read and written at `score_path` as in any game; no computer enters it.
// Games that share `strategy` build its tables once.
std::vector<int> PlayComputersAlone(const std::vector<PlayLevel>& levels, std::uint32_t seed,
                                    const std::string& score_path,
                                    std::shared_ptr<Strategy> strategy = nullptr);

}  // namespace dalvo
