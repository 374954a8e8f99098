#pragma once
// Work cut into parts that run side by side: part 0 on the calling thread, each other part on a
// thread of its own, or on the calling thread when none can be had.
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace vantrel::platform::gdiplus {

// Runs work(0), ..., work(count - 1) side by side. `work` must not throw.
template <class Work>
void SideBySide(std::size_t count, const Work& work) {
  std::vector<std::thread> threads;
  threads.reserve(count);  // no allocation may fail once a thread runs
  for (std::size_t k = 1; k < count; ++k) {
    try {
      threads.emplace_back(work, k);
    } catch (const std::system_error&) {
      work(k);
    }
  }
  work(0);
  for (std::thread& thread : threads) thread.join();
}

// The same for work that may throw: every part runs to its end, then the first part's failure
// is thrown again.
template <class Work>
void SideBySideOrThrow(std::size_t count, const Work& work) {
  std::vector<std::exception_ptr> failures(count);
  SideBySide(count, [&](std::size_t k) {
    try {
      work(k);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  });
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace vantrel::platform::gdiplus
