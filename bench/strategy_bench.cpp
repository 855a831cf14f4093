// The computer players' strength and cost, for `make bench-strategy` (and `make bench`):
// the exact one-column optimum of this game and of the standard game, the table's build
// time and size, and for each level the final scores of seeded games played by the real
// game flow on the scripted device (the same dice as in the terminal), the time of a whole
// computer turn, and the levels' win rates against each other. Prints the figures and
// writes them as JSON. Not a test: it uses every processor.
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/scripted_device.h"
#include "dice/rolling.h"
#include "flow/computers_alone.h"
#include "scorecard/scoring.h"
#include "scorecard/totals.h"
#include "state/game.h"
#include "strategy/column_table.h"
#include "strategy/strategy.h"

namespace {

using dalvo::PlayLevel;
using dalvo::strategy::ColumnRules;
using dalvo::strategy::ColumnTable;

struct Options {
  int games = 100000;        // seeded games per level
  int head_to_head = 20000;  // seeds per pair of levels, each played in both seat orders
  int timed = 2000;          // games per level replayed with every computer turn timed
  int threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  std::string json = "build/bench/strategy.json";
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--games") {
      options.games = std::max(10, std::atoi(value.c_str()));
    } else if (name == "--head-to-head") {
      options.head_to_head = std::max(1, std::atoi(value.c_str()));
    } else if (name == "--timed") {
      options.timed = std::max(1, std::atoi(value.c_str()));
    } else if (name == "--threads") {
      options.threads = std::max(1, std::atoi(value.c_str()));
    } else if (name == "--json") {
      options.json = value;
    } else {
      std::fprintf(stderr, "unknown option %s\n", name.c_str());
      std::exit(2);
    }
  }
  return options;
}

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The signal (SIGINT, SIGTERM) that stops the benchmark, 0 while it runs: the games under way
// end, the work directory is removed, and the program ends with 128 + the signal.
std::atomic<int> stopped_by{0};

// Every thread started after this leaves the two signals to one thread that only waits for
// them, so no game is cut off in the middle of a write.
void CatchStopSignals() {
  static sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([] {
    int signal = 0;
    if (sigwait(&signals, &signal) == 0) stopped_by = signal;
  }).detach();
}

// Runs job(i) for i = 0 .. count - 1 on `threads` threads; job gets its thread's number too.
// A stop leaves the jobs not yet started.
void Parallel(int count, int threads, const std::function<void(int, int)>& job) {
  std::atomic<int> next{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = next++; i < count && stopped_by == 0; i = next++) job(i, t);
    });
  }
  for (std::thread& worker : workers) worker.join();
}

// Ends the program if it was stopped, leaving nothing in the work directory's place.
void EndIfStopped(const std::filesystem::path& work) {
  if (stopped_by == 0) return;
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  std::fprintf(stderr, "strategy benchmark stopped by signal %d\n", stopped_by.load());
  _exit(128 + stopped_by);
}

// One computer's game drawn exactly as the game draws it (the first throw's frames, each
// re-rolled die's clicks), through the game's own dice and scoring, with the thread's
// processor time of each whole turn's choices. Returns the final score.
int TimedGame(dalvo::Strategy& strategy, PlayLevel level, std::uint32_t seed,
              std::vector<double>& turn_ms) {
  dalvo::ScriptedDevice device;
  dalvo::Console console(device);
  dalvo::Game game(console);
  game.random.Seed(seed);
  dalvo::GameState& state = game.state;
  state.PlayerCount = 1;
  state.CurrentPlayer = 1;
  for (state.TurnNumber = 1; state.TurnNumber <= dalvo::kTurns; ++state.TurnNumber) {
    const int frames = dalvo::Random(game, 6) + 6;
    for (int frame = 0; frame < frames; ++frame) {
      for (int die = 1; die <= dalvo::kDice; ++die) dalvo::RollDie(game, die);
    }
    double spent = 0;
    for (int throws_left = 2; throws_left >= 1; --throws_left) {
      const double start = ThreadSeconds();
      const dalvo::RerollChoice choice = ChooseRerolls(strategy, state, 1, throws_left, level);
      spent += ThreadSeconds() - start;
      for (int die = 1; die <= dalvo::kDice; ++die) {
        if (!choice.reroll[die]) continue;
        const int clicks = dalvo::Random(game, 10) + 4;
        for (int click = 0; click < clicks; ++click) dalvo::RollDie(game, die);
      }
    }
    dalvo::SortDice(game);
    do {
      const double start = ThreadSeconds();
      const int cell = ChoosePlacement(strategy, state, 1, level);
      spent += ThreadSeconds() - start;
      state.CursorCell = static_cast<dalvo::Integer>(cell);
      state.PlacementRejected = false;
      dalvo::ScoreChosenCell(game);
      if (state.PlacementRejected) throw std::runtime_error("a computer chose a refused cell");
    } while (state.WildcardPending);
    turn_ms.push_back(spent * 1e3);
  }
  return dalvo::GrandTotal(state, 1);
}

double Quantile(const std::vector<double>& sorted, double q) {
  // The nearest rank: the smallest value with at least q of the values at or below it.
  const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
  return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

double Median(const std::vector<double>& sorted) {
  const std::size_t n = sorted.size();
  return (sorted[(n - 1) / 2] + sorted[n / 2]) / 2;
}

struct LevelFigures {
  std::string name;
  int games = 0;
  double mean = 0, sd = 0, median = 0, p5 = 0, p95 = 0;
  double decision_median = 0, decision_worst = 0;
  std::vector<int> first_seeds;
};

std::string Number(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  CatchStopSignals();
  std::printf("strategy benchmark: %d games a level, %d seeds a pair, %d threads\n", options.games,
              options.head_to_head, options.threads);
  std::fflush(stdout);

  // The table the game builds, on one processor, as the game builds it.
  const double table_cpu_start = ThreadSeconds();
  const double table_wall_start = WallSeconds();
  const ColumnTable<float> game_table(ColumnRules::kThisGame, 4);
  const double table_seconds = ThreadSeconds() - table_cpu_start;
  const double table_wall = WallSeconds() - table_wall_start;
  const std::size_t table_bytes = game_table.Bytes();
  // The optima in doubles, the three at once.
  double this_game = 0, first_solution = 0, forced_joker = 0;
  {
    std::thread a([&] { this_game = ColumnTable<double>(ColumnRules::kThisGame, 4).StartValue(); });
    std::thread b([&] {
      first_solution = ColumnTable<double>(ColumnRules::kStandardFirstSolution, 0).StartValue();
    });
    std::thread c([&] {
      forced_joker = ColumnTable<double>(ColumnRules::kStandardForcedJoker, 0).StartValue();
    });
    a.join();
    b.join();
    c.join();
  }
  std::printf("one column, this game                  %.4f\n", this_game);
  std::printf("one column, standard, first solution   %.4f  (published 254.5896)\n",
              first_solution);
  std::printf("one column, standard, forced joker     %.4f  (published 254.5877)\n", forced_joker);
  std::printf(
      "table: %.3f s on one processor (%.3f s wall), %zu bytes, %zu states  target "
      "<= 2 s, <= 32 MB  %s\n",
      table_seconds, table_wall, table_bytes, game_table.States(),
      table_seconds <= 2.0 && table_bytes <= 32U * 1024 * 1024 ? "ok" : "MISS");
  std::fflush(stdout);

  EndIfStopped({});
  auto strategy = std::make_shared<dalvo::Strategy>();
  strategy->Tables();
  const auto work = std::filesystem::temp_directory_path() /
                    ("dalvo-strategy-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(work);
  const auto score_path = [&](int thread) {
    return (work / ("3dviscor-" + std::to_string(thread) + ".dat")).string();
  };

  const std::vector<PlayLevel> levels = {PlayLevel::kEasy, PlayLevel::kGood, PlayLevel::kBest};
  std::vector<LevelFigures> figures;
  bool all_ok = true;
  for (const PlayLevel level : levels) {
    const double started = WallSeconds();
    std::vector<int> scores(static_cast<std::size_t>(options.games));
    Parallel(options.games, options.threads, [&](int i, int thread) {
      scores[static_cast<std::size_t>(i)] = dalvo::PlayComputersAlone(
          {level}, static_cast<std::uint32_t>(i + 1), score_path(thread), strategy)[0];
    });
    EndIfStopped(work);
    // The same games replayed without the screens, every turn's choices timed; they must
    // end with the same scores, or the replay does not draw as the game does.
    const int timed = std::min(options.timed, options.games);
    std::vector<std::vector<double>> turn_ms(static_cast<std::size_t>(options.threads));
    std::atomic<int> mismatches{0};
    Parallel(timed, options.threads, [&](int i, int thread) {
      const int score = TimedGame(*strategy, level, static_cast<std::uint32_t>(i + 1),
                                  turn_ms[static_cast<std::size_t>(thread)]);
      if (score != scores[static_cast<std::size_t>(i)]) ++mismatches;
    });
    EndIfStopped(work);
    if (mismatches > 0) {
      std::printf("%s: %d timed replays ended with another score than the game\n",
                  std::string(dalvo::PlayLevelName(level)).c_str(), mismatches.load());
      all_ok = false;
    }
    std::vector<double> all_turns;
    for (const auto& part : turn_ms) all_turns.insert(all_turns.end(), part.begin(), part.end());
    std::sort(all_turns.begin(), all_turns.end());
    std::vector<double> sorted(scores.begin(), scores.end());
    std::sort(sorted.begin(), sorted.end());
    LevelFigures f;
    f.name = std::string(dalvo::PlayLevelName(level));
    f.games = options.games;
    double sum = 0, squares = 0;
    for (const double score : sorted) sum += score;
    f.mean = sum / static_cast<double>(sorted.size());
    for (const double score : sorted) squares += (score - f.mean) * (score - f.mean);
    f.sd = std::sqrt(squares / static_cast<double>(sorted.size() - 1));
    f.median = Median(sorted);
    f.p5 = Quantile(sorted, 0.05);
    f.p95 = Quantile(sorted, 0.95);
    f.decision_median = Median(all_turns);
    f.decision_worst = all_turns.back();
    for (int seed = 1; seed <= 10; ++seed)
      f.first_seeds.push_back(scores[static_cast<std::size_t>(seed - 1)]);
    const bool fast = f.decision_median <= 1.0 && f.decision_worst <= 5.0;
    all_ok = all_ok && fast;
    std::printf(
        "%-5s %d games: mean %.1f, sd %.1f, median %.1f, 5%% %.0f, 95%% %.0f; a turn's "
        "choices %.3f ms median, %.3f ms worst (target <= 1, <= 5) %s  [%.0f s]\n",
        f.name.c_str(), f.games, f.mean, f.sd, f.median, f.p5, f.p95, f.decision_median,
        f.decision_worst, fast ? "ok" : "MISS", WallSeconds() - started);
    std::fflush(stdout);
    figures.push_back(f);
  }

  // Head to head: every seed in both seat orders; a tie counts half.
  struct Pair {
    const char* name;
    PlayLevel first, second;
    double rate = 0;
  };
  std::vector<Pair> pairs = {{"best-easy", PlayLevel::kBest, PlayLevel::kEasy},
                             {"best-good", PlayLevel::kBest, PlayLevel::kGood},
                             {"good-easy", PlayLevel::kGood, PlayLevel::kEasy}};
  for (Pair& pair : pairs) {
    const double started = WallSeconds();
    std::vector<double> points(static_cast<std::size_t>(options.head_to_head) * 2);
    Parallel(options.head_to_head * 2, options.threads, [&](int i, int thread) {
      const auto seed = static_cast<std::uint32_t>(i / 2 + 1);
      const bool swapped = i % 2 == 1;
      const std::vector<PlayLevel> seats =
          swapped ? std::vector{pair.second, pair.first} : std::vector{pair.first, pair.second};
      const std::vector<int> scores =
          dalvo::PlayComputersAlone(seats, seed, score_path(thread), strategy);
      const int mine = swapped ? scores[1] : scores[0];
      const int theirs = swapped ? scores[0] : scores[1];
      points[static_cast<std::size_t>(i)] = mine > theirs ? 1.0 : mine == theirs ? 0.5 : 0.0;
    });
    EndIfStopped(work);
    double won = 0;
    for (const double p : points) won += p;
    pair.rate = won / static_cast<double>(points.size());
    std::printf("%s: %.4f of %zu games  [%.0f s]\n", pair.name, pair.rate, points.size(),
                WallSeconds() - started);
    std::fflush(stdout);
  }
  std::filesystem::remove_all(work);

  std::ostringstream json;
  json << "{\"one_column\": {\"this_game\": " << Number(this_game, 6)
       << ", \"standard_first_solution\": " << Number(first_solution, 6)
       << ", \"standard_forced_joker\": " << Number(forced_joker, 6)
       << ", \"table_seconds\": " << Number(table_seconds, 3)
       << ", \"table_bytes\": " << table_bytes << "}, \"levels\": {";
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const LevelFigures& f = figures[i];
    json << (i == 0 ? "" : ", ") << "\"" << f.name << "\": {\"games\": " << f.games
         << ", \"mean\": " << Number(f.mean, 2) << ", \"sd\": " << Number(f.sd, 2)
         << ", \"median\": " << Number(f.median, 1) << ", \"p5\": " << Number(f.p5, 0)
         << ", \"p95\": " << Number(f.p95, 0)
         << ", \"decision_ms_median\": " << Number(f.decision_median, 4)
         << ", \"decision_ms_worst\": " << Number(f.decision_worst, 4) << ", \"first_seeds\": {";
    for (int seed = 1; seed <= 10; ++seed) {
      json << (seed == 1 ? "" : ", ") << "\"" << seed
           << "\": " << f.first_seeds[static_cast<std::size_t>(seed - 1)];
    }
    json << "}}";
  }
  json << "}, \"head_to_head\": {";
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    json << (i == 0 ? "" : ", ") << "\"" << pairs[i].name << "\": " << Number(pairs[i].rate, 4);
  }
  json << "}}\n";
  std::filesystem::create_directories(std::filesystem::path(options.json).parent_path());
  std::ofstream(options.json) << json.str();
  std::printf("written %s\n", options.json.c_str());
  return all_ok ? 0 : 1;
}
