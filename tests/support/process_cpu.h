// The processor time another process has used so far, read from /proc, for the tests that
// check a waiting game takes none; and the time it has waited for a processor, which a test
// that times the game takes away as the machine's.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace dalvo::testing {

// User and system time in clock ticks (sysconf(_SC_CLK_TCK), 100 a second on Linux); none once
// the process is gone.
inline std::optional<long> ProcessCpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // The command's name, in parentheses, may hold spaces: the fields are counted after it.
  if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string skip;
  for (int field = 3; field < 14; ++field) fields >> skip;
  long user = 0;
  long system = 0;
  if (!(fields >> user >> system)) return std::nullopt;
  return user + system;
}

// How long the process's main thread has waited, ready to run, for a processor so far (the
// kernel's count, the second field of /proc/PID/schedstat); none once the process is gone.
inline std::optional<std::chrono::microseconds> ProcessRunQueueWait(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
  long long on_processor = 0;
  long long waiting = 0;
  if (!(stat >> on_processor >> waiting)) return std::nullopt;
  return std::chrono::microseconds(waiting / 1000);
}

}  // namespace dalvo::testing
