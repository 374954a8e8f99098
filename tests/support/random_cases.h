#pragma once
// Randomised tests: which seeds they run, and how a failure names its seed so that it can be
// replayed alone, e.g.
//   VANTREL_SEED=1234 VANTREL_CASES=1 platform_gdiplus_fill_test --gtest_filter=Suite.Name
// VANTREL_SEED sets the first seed, VANTREL_CASES how many seeds (counting up) each randomised
// test runs; unset, every test runs its own default range. A seed that once failed is kept in
// its test as a named regression case, run whatever the environment says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace vantrel::test_support {

// The seeds first, first + 1, ..., first + count - 1.
struct SeedRange {
  std::uint32_t first = 1;
  std::uint32_t count = 0;

  struct Iterator {
    std::uint32_t seed;
    std::uint32_t operator*() const { return seed; }
    Iterator& operator++() {
      ++seed;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return seed != other.seed; }
  };
  Iterator begin() const { return {first}; }
  Iterator end() const { return {first + count}; }
};

// The value of an environment variable as a number, or `fallback` where it is unset. A value
// that is not a number fails the test rather than quietly running the defaults.
inline std::uint32_t NumberFromEnvironment(const char* name, std::uint32_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0' || *text == '-' ||
      value > std::numeric_limits<std::uint32_t>::max()) {
    ADD_FAILURE() << name << "=" << text << " is not a number from 0 to 4294967295";
    return fallback;
  }
  return static_cast<std::uint32_t>(value);
}

// The seeds a randomised test runs: its defaults, or those VANTREL_SEED / VANTREL_CASES name.
inline SeedRange Seeds(std::uint32_t defaultFirst, std::uint32_t defaultCount) {
  SeedRange range{NumberFromEnvironment("VANTREL_SEED", defaultFirst),
                  NumberFromEnvironment("VANTREL_CASES", defaultCount)};
  // The range must not wrap past the largest seed.
  range.count = static_cast<std::uint32_t>(std::min<std::uint64_t>(
      range.count, std::uint64_t{std::numeric_limits<std::uint32_t>::max()} - range.first + 1));
  return range;
}

// "seed N; replay: VANTREL_SEED=N VANTREL_CASES=1 --gtest_filter=Suite.Name".
inline std::string ReplayNote(std::uint32_t seed) {
  std::string note = "seed " + std::to_string(seed) + "; replay: VANTREL_SEED=" +
                     std::to_string(seed) + " VANTREL_CASES=1";
  if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
    note += std::string(" --gtest_filter=") + test->test_suite_name() + "." + test->name();
  }
  return note;
}

}  // namespace vantrel::test_support

// Adds the seed and how to replay it to every failure in the enclosing scope.
#define VANTREL_TRACE_SEED(seed) SCOPED_TRACE(::vantrel::test_support::ReplayNote(seed))
