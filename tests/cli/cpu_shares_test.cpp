/*
 * Checks how CpuShares divides a set of allowed CPUs among workers, going only by the cases below.
 * A single worker gets no share (nullopt), meaning it keeps every allowed CPU. With more workers,
 * each worker gets a run of CPUs in ascending order, and any spare CPUs go to the last worker.
 * When there are more workers than CPUs, the extra workers wrap back to the first CPU.
 */
#include "cli/cpu_shares.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace vantrel::cli {
namespace {

// Zeroes the set first, because a local cpu_set_t starts with indeterminate bits, then sets
// exactly the listed CPUs.
cpu_set_t Set(std::initializer_list<int> cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : cpus) CPU_SET(cpu, &set);
  return set;
}

TEST(CpuShares, WorkersNeverOversubscribeTheAllowedCpus) {
  struct Case {
    int line;
    int workers;
    cpu_set_t allowed;
    std::vector<std::optional<cpu_set_t>> shares;
  };
  const Case cases[] = {
      {__LINE__, 1, Set({0, 1}), {std::nullopt}},  // one worker: all of them
      {__LINE__, 2, Set({0, 1}), {Set({0}), Set({1})}},
      {__LINE__, 3, Set({2, 5}), {Set({2}), Set({5}), Set({2})}},  // more workers than CPUs
      {__LINE__, 2, Set({0, 1, 2, 3, 4}), {Set({0, 1}), Set({2, 3, 4})}},
      {__LINE__, 3, Set({1, 3, 5, 7}), {Set({1}), Set({3}), Set({5, 7})}},
  };
  for (const Case& c : cases) {
    const auto shares = CpuShares(c.workers, c.allowed);
    // ASSERT stops the test on a count mismatch, because the loop below indexes both vectors with
    // the same i.
    ASSERT_EQ(shares.size(), c.shares.size()) << "line " << c.line;
    for (std::size_t i = 0; i < shares.size(); ++i) {
      ASSERT_EQ(shares[i].has_value(), c.shares[i].has_value())
          << "line " << c.line << " worker " << i;
      // cpu_set_t has no operator==, so CPU_EQUAL compares the two sets; this only runs once both
      // sides are known to hold a value.
      if (shares[i])
        EXPECT_TRUE(CPU_EQUAL(&*shares[i], &*c.shares[i])) << "line " << c.line << " worker " << i;
    }
  }
}

}  // namespace
}  // namespace vantrel::cli
