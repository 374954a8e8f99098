#pragma once
// What batch tells the user: one message for each line that failed, in line order whatever
// order the lines finish in, and, while standard error is a terminal, one progress line
// rewritten in place (lines done of all, pictures a second, time left).
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace vantrel::cli {

class BatchLedger {
 public:
  // `total`: the lines to make, when known beforehand.
  BatchLedger(bool showProgress, std::optional<std::size_t> total);
  ~BatchLedger();
  BatchLedger(const BatchLedger&) = delete;
  BatchLedger& operator=(const BatchLedger&) = delete;

  // Lines are announced in increasing order before they are done.
  void Expect(std::size_t line);
  // An announced line is done: made (empty message) or failed.
  void Done(std::size_t line, std::string message);
  // A message that is not about one line; shown at once. `failure`: it makes the run fail.
  void Report(const std::string& message, bool failure);

  std::size_t failures() const { return failures_; }
  // Lines announced and not yet done.
  std::size_t open() const { return entries_.size(); }

 private:
  struct Entry {
    std::size_t line;
    bool done = false;
    std::string message;
  };
  void Print(const std::string& message);
  void DrawProgress(bool force);

  std::deque<Entry> entries_;  // from the first line not yet printed
  std::size_t failures_ = 0;
  std::size_t finished_ = 0;
  bool showProgress_;
  bool progressShown_ = false;
  std::optional<std::size_t> total_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace vantrel::cli
