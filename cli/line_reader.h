#pragma once
// The lines of a batch file, read in pieces so that any input runs in constant memory.
#include <cstddef>
#include <string>
#include <vector>

namespace vantrel::cli {

// A line that reaches this length (before its line break, if any) ends the reading: the input is
// not a list of contents (think of /dev/zero), and skipping it could take forever.
inline constexpr std::size_t kEndlessLine = 1 << 20;

struct BatchLine {
  std::size_t number = 0;  // from 1
  std::string bytes;       // without the line break and a CR before it; at most kContentReadLimit
  bool truncated = false;  // the line went on beyond the bytes kept
  bool endless = false;    // no line break within kEndlessLine bytes: the last line read
};

class LineReader {
 public:
  // Reads from fd, which stays open and owned by the caller.
  explicit LineReader(int fd) : fd_(fd), buffer_(1 << 16) {}

  // The next line, empty ones included; false at the end, after an endless line, or when a
  // read fails (then error() says why).
  bool Next(BatchLine& line);
  const std::string& error() const { return error_; }

 private:
  bool Fill();  // more bytes into the buffer; false at the end or on an error

  int fd_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  std::size_t number_ = 0;
  bool finished_ = false;
  std::string error_;
};

}  // namespace vantrel::cli
