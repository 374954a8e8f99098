/*
 * Runs the built CLI as a child process and collects its exit status, peak memory and output.
 * Standard input comes from a temporary file holding the request's bytes, or from a given path.
 * Standard output and error go to temporary files or to one pseudo-terminal. RunCli builds argv
 * and envp before forking. The child redirects its descriptors, sets CPU and address-space limits
 * and execs. The parent either blocks in wait4 or drains the terminal while polling for the exit,
 * then reads the files. The TempFile objects live until RunCli returns, so their paths stay valid
 * for the child and are unlinked afterwards.
 */
#include "tests/cli/run_cli.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

// The process environment, copied into the child's envp so each run inherits the test's variables.
extern char** environ;

namespace vantrel::cli::testing {
namespace {

// Files instead of pipes: the child may write megabytes while its input is still pending.
struct TempFile {
  std::string path;
  // mkstemp replaces the XXXXXX in the array in place, so name holds the real path after the call;
  // on a failed write the descriptor is closed before throwing.
  explicit TempFile(const std::string& content) {
    char name[] = "/tmp/vantrel-cli-test-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) throw std::runtime_error("mkstemp");
    if (!content.empty() && write(fd, content.data(), content.size()) < 0) {
      close(fd);
      throw std::runtime_error("write");
    }
    // Only the path is kept: the child reopens the file by name, and out and err are read back by
    // path after it ends.
    close(fd);
    path = name;
  }
  ~TempFile() { unlink(path.c_str()); }
  std::string read() const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// Runs in the child after fork. Any failure ends it at once with status 126, which the parent then
// reports as exitCode 126.
void Redirect(const std::string& path, int target, int flags) {
  const int fd = open(path.c_str(), flags);
  if (fd < 0 || dup2(fd, target) < 0) _exit(126);
  close(fd);
}

// Reads what the terminal shows until the child has ended and nothing is left.
void DrainTerminal(int master, pid_t pid, int& status, rusage& usage, std::string& shown) {
  char buffer[4096];
  bool ended = false;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    // While the child runs, poll waits up to 50 ms per round; once it has been reaped, a zero
    // timeout only collects what is still buffered.
    if (poll(&fd, 1, ended ? 0 : 50) > 0) {
      const ssize_t count = read(master, buffer, sizeof buffer);
      if (count > 0) {
        shown.append(buffer, static_cast<std::size_t>(count));
        continue;
      }
      // Before the child is reaped, a failed or empty read falls through to the wait4 check below
      // instead of ending the loop.
      if (ended) return;  // EIO: the child's side is closed
    } else if (ended) {
      return;
    }
    // WNOHANG reaps without blocking, and ended stops further calls, so status and usage are
    // filled exactly once.
    if (!ended && wait4(pid, &status, WNOHANG, &usage) == pid) ended = true;
  }
}

}  // namespace

// GCC defines __SANITIZE_ADDRESS__; Clang reports the sanitizer through __has_feature. Both are
// decided at compile time.
bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

CliResult RunCli(const CliRun& run) {
  const TempFile in(run.input);
  const TempFile out("");
  const TempFile err("");

  // argv points into argv0's strings, so argv0 must stay alive and unchanged until execve; envp
  // relies on environment the same way.
  std::vector<std::string> argv0 = {VANTREL_CLI_PATH};
  argv0.insert(argv0.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv0) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** name = environ; *name != nullptr; ++name) environment.emplace_back(*name);
  environment.insert(environment.end(), run.environment.begin(), run.environment.end());
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // With both flags set, output and error share one terminal, so shown holds them interleaved and
  // both result fields get the same text.
  const bool terminal = run.outputOnTerminal || run.errorOnTerminal;
  int master = -1;
  // forkpty makes the terminal the child's standard descriptors. The Redirect calls below then
  // replace standard input, and whichever stream is not meant for the terminal.
  const pid_t pid = terminal ? forkpty(&master, nullptr, nullptr, nullptr) : fork();
  // On fork failure the default result is returned: exitCode -1, signal 0, no output.
  if (pid < 0) return {};
  if (pid == 0) {
    Redirect(run.inputPath.empty() ? in.path : run.inputPath, 0, O_RDONLY);
    if (!run.outputOnTerminal) Redirect(out.path, 1, O_WRONLY | O_TRUNC);
    if (!run.errorOnTerminal) Redirect(err.path, 2, O_WRONLY | O_TRUNC);
    // The soft limit sends SIGXCPU after cpuSeconds; the hard limit, 5 seconds later, kills the
    // child outright.
    const rlimit cpu{static_cast<rlim_t>(run.cpuSeconds), static_cast<rlim_t>(run.cpuSeconds + 5)};
    setrlimit(RLIMIT_CPU, &cpu);
    if (run.addressSpaceMb > 0) {
      // Megabytes to bytes by a shift of 20: 512 becomes 536870912.
      const rlimit space{static_cast<rlim_t>(run.addressSpaceMb) << 20,
                         static_cast<rlim_t>(run.addressSpaceMb) << 20};
      setrlimit(RLIMIT_AS, &space);
    }
    // execve returns only on failure, and that case exits with 127.
    execve(VANTREL_CLI_PATH, argv.data(), envp.data());
    _exit(127);
  }
  CliResult result;
  int status = 0;
  rusage usage{};
  std::string shown;
  if (terminal) {
    DrainTerminal(master, pid, status, usage, shown);
    close(master);
  } else {
    // A blocking wait is enough here because output goes to files, which never fill up and stall
    // the child the way pipes would.
    wait4(pid, &status, 0, &usage);
  }
  // A child ended by a signal leaves exitCode at -1 and sets signal instead.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  // On Linux ru_maxrss is already in kilobytes.
  result.maxResidentKb = usage.ru_maxrss;
  result.out = run.outputOnTerminal ? shown : out.read();
  result.err = run.errorOnTerminal ? shown : err.read();
  return result;
}

// Shorthand for a run with default limits, no terminal and no extra environment.
CliResult RunCli(const std::vector<std::string>& args, const std::string& input) {
  CliRun run;
  run.args = args;
  run.input = input;
  return RunCli(run);
}

}  // namespace vantrel::cli::testing
