/*
 * Runs a single background build of the tables and hands out the result. Prepare starts the thread
 * at most once, the thread stores the tables and raises the ready flag, and Tables sleeps until
 * that flag is up.
 */
#include "strategy/strategy.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "strategy/strategy_tables.h"

namespace dalvo {

bool RerollChoice::Any() const {
  for (const bool die : reroll) {
    if (die) return true;
  }
  return false;
}

struct Strategy::Build {
  std::mutex mutex;
  std::condition_variable done;
  std::thread thread;
  bool started = false;
  std::atomic<bool> ready{false};
  std::atomic<bool> stop{false};  // the program is done: a build under way gives up
  std::unique_ptr<StrategyTables> tables;
};

Strategy::Strategy() : build_(std::make_unique<Build>()) {}

Strategy::~Strategy() {
  // Set before the join, which would otherwise last the whole build; the thread uses Build through
  // a raw pointer, so it must end first.
  build_->stop = true;
  if (build_->thread.joinable()) build_->thread.join();
}

void Strategy::Prepare() {
  std::lock_guard lock(build_->mutex);
  if (build_->started) return;
  build_->started = true;
  Build* build = build_.get();
  build_->thread = std::thread([build] {
    // Built without the lock, so Prepare returns at once meanwhile.
    auto tables = std::make_unique<StrategyTables>(&build->stop);
    std::lock_guard done_lock(build->mutex);
    build->tables = std::move(tables);
    build->ready = true;
    build->done.notify_all();
  });
}

bool Strategy::Ready() const {
  return build_->ready;
}

const StrategyTables& Strategy::Tables() {
  Prepare();
  std::unique_lock lock(build_->mutex);
  build_->done.wait(lock, [this] { return build_->ready.load(); });
  return *build_->tables;
}

}  // namespace dalvo
