#pragma once
// How batch workers share the CPUs: the graphics library's fill splits its work into as many
// threads as its process may use CPUs, so workers that would together oversubscribe the CPUs
// are each pinned to a share of them instead.
#include <sched.h>

#include <optional>
#include <vector>

namespace vantrel::cli {

// The CPUs each of `workers` may use, out of `allowed`: nothing for one worker (it may use
// them all); otherwise an even share each, one CPU where there are as many workers as CPUs or
// more (taken in turn).
std::vector<std::optional<cpu_set_t>> CpuShares(int workers, const cpu_set_t& allowed);

}  // namespace vantrel::cli
