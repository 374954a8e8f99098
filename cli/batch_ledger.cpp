/*
 * Batch's ledger keeps a deque of announced lines in increasing order. Done marks one line
 * finished and prints failure messages from the front only while the front entries are done, so
 * messages come out in line order. Print and Report write to standard error, first erasing any
 * progress line and then redrawing it. DrawProgress rewrites that line at most every 100 ms unless
 * forced, and the destructor erases it.
 */
#include "cli/batch_ledger.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace vantrel::cli {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
// A carriage return, then the terminal escape that erases to the end of the line, so the next text
// replaces the progress line.
constexpr std::string_view kClearLine = "\r\x1b[K";

void WriteError(std::string_view text) {
  while (!text.empty()) {
    // write may take only part of the text, so the loop continues from where it stopped; an error
    // or zero count ends it silently.
    const ssize_t count = ::write(STDERR_FILENO, text.data(), text.size());
    if (count <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(count));
  }
}

}  // namespace

BatchLedger::BatchLedger(bool showProgress, std::optional<std::size_t> total)
    : showProgress_(showProgress), total_(total), start_(std::chrono::steady_clock::now()) {}

BatchLedger::~BatchLedger() {
  if (progressShown_) WriteError(kClearLine);
}

void BatchLedger::Expect(std::size_t line) { entries_.push_back({line, false, {}}); }

void BatchLedger::Done(std::size_t line, std::string message) {
  // A binary search, which holds only because Expect is called in increasing line order and so
  // keeps entries_ sorted.
  const auto entry = std::lower_bound(entries_.begin(), entries_.end(), line,
                                      [](const Entry& e, std::size_t l) { return e.line < l; });
  // Unknown lines, lines already printed and repeated Done calls are ignored, so no line is
  // counted twice.
  if (entry == entries_.end() || entry->line != line || entry->done) return;
  entry->done = true;
  entry->message = std::move(message);
  ++finished_;
  while (!entries_.empty() && entries_.front().done) {
    Entry& front = entries_.front();
    if (!front.message.empty()) {
      ++failures_;
      Print("line " + std::to_string(front.line) + ": " + front.message);
    }
    entries_.pop_front();
  }
  DrawProgress(false);
}

void BatchLedger::Report(const std::string& message, bool failure) {
  if (failure) ++failures_;
  Print(message);
}

void BatchLedger::Print(const std::string& message) {
  std::string text = progressShown_ ? std::string(kClearLine) : std::string();
  text += "vantrel-cli: " + message + "\n";
  WriteError(text);
  progressShown_ = false;
  DrawProgress(true);
}

void BatchLedger::DrawProgress(bool force) {
  if (!showProgress_) return;
  const auto now = std::chrono::steady_clock::now();
  // Unforced redraws are skipped within 100 ms of the last one; Print forces a redraw because it
  // has just erased the line.
  if (!force && progressShown_ && now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(finished_) / seconds : 0;
  char text[160];
  int length = 0;
  if (total_) {
    // The max keeps "done of all" from exceeding the total when more lines finish than were
    // counted.
    length = std::snprintf(text, sizeof text, "%s%zu/%zu lines, %.0f pictures/s", kClearLine.data(),
                           finished_, std::max(*total_, finished_), rate);
    if (rate > 0 && *total_ > finished_)
      length +=
          std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                        ", %.0f s left", static_cast<double>(*total_ - finished_) / rate + 0.5);
  } else {
    length = std::snprintf(text, sizeof text, "%s%zu lines, %.0f pictures/s", kClearLine.data(),
                           finished_, rate);
  }
  // snprintf returns the length it would have written, so the cap keeps the view inside the
  // buffer.
  WriteError(
      std::string_view(text, static_cast<std::size_t>(std::min<int>(length, sizeof text - 1))));
  progressShown_ = true;
}

}  // namespace vantrel::cli
