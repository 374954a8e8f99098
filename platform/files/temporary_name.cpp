#include "platform/files/temporary_name.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>

namespace vantrel::platform::files {

std::string TemporaryName() {
  static std::mutex guard;
  static std::mt19937_64 generator{std::random_device{}()};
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
