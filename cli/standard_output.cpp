/*
 * Writes a command's bytes to standard output with POSIX write, and tells whether standard output
 * or standard error is a terminal.
 */
#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>

#include "cli/content_input.h"

namespace vantrel::cli {

std::string WriteStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    // A write interrupted by a signal is retried; a short write loops on the rest, and any other
    // failure stops with errno's reason.
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return "cannot write standard output: " + SystemReason(errno);
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return {};
}

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }
bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace vantrel::cli
