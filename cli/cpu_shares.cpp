/*
 * Gives each worker an affinity mask cut from the allowed CPUs, taken in ascending order, or none
 * at all when fewer than two workers run or no CPU is allowed.
 */
#include "cli/cpu_shares.h"

#include <algorithm>

namespace vantrel::cli {

std::vector<std::optional<cpu_set_t>> CpuShares(int workers, const cpu_set_t& allowed) {
  std::vector<std::optional<cpu_set_t>> shares(static_cast<std::size_t>(std::max(workers, 0)));
  if (workers < 2) return shares;
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
  const std::size_t count = cpus.size();
  for (std::size_t i = 0; i < shares.size() && count > 0; ++i) {
    cpu_set_t share;
    CPU_ZERO(&share);
    if (shares.size() >= count) {
      CPU_SET(cpus[i % count], &share);
    } else {
      // Blocks run from i*count/workers to (i+1)*count/workers, so 8 CPUs among 3 workers get
      // indices 0–1, 2–4 and 5–7, with no gap or overlap.
      for (std::size_t k = i * count / shares.size(); k < (i + 1) * count / shares.size(); ++k)
        CPU_SET(cpus[k], &share);
    }
    shares[i] = share;
  }
  return shares;
}

}  // namespace vantrel::cli
