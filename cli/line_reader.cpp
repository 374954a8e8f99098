/*
 * Splits a descriptor's bytes into numbered lines through a fixed 64 KiB buffer: Next scans the
 * buffered bytes for '\n' and calls Fill when they run out, keeping at most one byte past the
 * content limit while counting the line's full length.
 */
#include "cli/line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "cli/content_input.h"

namespace vantrel::cli {

bool LineReader::Fill() {
  for (;;) {
    const ssize_t count = ::read(fd_, buffer_.data(), buffer_.size());
    if (count > 0) {
      begin_ = 0;
      end_ = static_cast<std::size_t>(count);
      return true;
    }
    // An interrupted read is retried, while end of input or any other error ends the reading,
    // keeping the reason.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) error_ = SystemReason(errno);
    finished_ = true;
    return false;
  }
}

bool LineReader::Next(BatchLine& line) {
  if (finished_) return false;
  line = BatchLine{};
  line.number = ++number_;
  // One byte beyond the limit is kept, for a CR before the line break.
  const std::size_t keep = kContentReadLimit + 1;
  std::size_t length = 0;
  bool sawAny = false;
  for (;;) {
    if (begin_ == end_ && !Fill()) {
      // A failed read drops the partial line, but at end of input an unterminated last line is
      // still returned.
      if (!error_.empty() || !sawAny) return false;
      break;  // a last line without a line break
    }
    sawAny = true;
    const char* from = buffer_.data() + begin_;
    const char* stop = buffer_.data() + end_;
    const char* newline = std::find(from, stop, '\n');
    const std::size_t piece = static_cast<std::size_t>(newline - from);
    if (line.bytes.size() < keep)
      line.bytes.append(from, std::min(piece, keep - line.bytes.size()));
    length += piece;
    begin_ += piece;
    if (length >= kEndlessLine) {
      line.endless = true;
      finished_ = true;
      break;
    }
    if (newline != stop) {
      ++begin_;
      break;
    }
  }
  // A CR is stripped only when the whole line was kept, because otherwise the last kept byte is
  // not the line's real end.
  if (!line.endless && length <= keep && !line.bytes.empty() && line.bytes.back() == '\r') {
    line.bytes.pop_back();
    --length;
  }
  if (length > kContentReadLimit) {
    line.truncated = true;
    line.bytes.resize(kContentReadLimit);
    TrimCutCharacter(line.bytes);
  }
  return true;
}

}  // namespace vantrel::cli
