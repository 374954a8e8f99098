#include "platform/files/temporary_name.h"

#include <sys/random.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>

namespace vantrel::platform::files {
namespace {

// One system call: std::random_device first asks the processor what it offers, which traps to
// the hypervisor on a virtual machine, in every process that saves a file.
std::uint64_t Seed() {
  std::uint64_t seed = 0;
  if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof seed)) {
    return seed;
  }
  return static_cast<std::uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

std::string TemporaryName() {
  static std::mutex guard;
  static std::mt19937_64 generator{Seed()};
  std::uint64_t value = 0;
  {
    const std::lock_guard lock(guard);
    value = generator();
  }
  // A forked child starts with its parent's generator state; its own process id sets it apart.
  value ^= static_cast<std::uint64_t>(::getpid()) << 40;
  char name[32];
  std::snprintf(name, sizeof name, ".vantrel-%016llx.tmp", static_cast<unsigned long long>(value));
  return name;
}

}  // namespace vantrel::platform::files
