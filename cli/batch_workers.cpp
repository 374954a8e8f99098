/*
 * Runs a batch in rounds of forked worker processes. Each round opens a work pipe and a result
 * pipe, forks the workers, then polls. Lines are written as fixed-size records that any free
 * worker reads; answers come back as length-prefixed records and go to the ledger; pidfds let
 * ended workers be reaped during the round. After a round, lines handed out with no answer are
 * retried, or settled as not made on their second loss. Rounds continue until the source and the
 * retries are empty, or until a round makes no progress.
 */
#include "cli/batch_workers.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "cli/content_input.h"
#include "cli/cpu_shares.h"
#include "graphics/session.h"

namespace vantrel::cli {
namespace {

// One line handed out: a record no larger than PIPE_BUF, so that writing it is atomic and
// each worker's read of exactly this size takes exactly one record.
constexpr std::size_t kWorkRecord = PIPE_BUF;
// Leads every work record. length counts the content bytes that follow it, at most
// kContentReadLimit.
struct WorkHeader {
  std::uint64_t number;
  std::uint32_t length;
  std::uint32_t unused;
};
static_assert(sizeof(WorkHeader) + kContentReadLimit <= kWorkRecord);

// One line's answer: header then the message, together at most PIPE_BUF bytes.
struct ResultHeader {
  std::uint64_t number;
  std::uint32_t length;
  std::uint32_t unused;
};
// Messages are cut to this length so each answer fits in one PIPE_BUF write. Such a write to a
// pipe is atomic, so answers from several workers never interleave.
constexpr std::size_t kLongestMessage = PIPE_BUF - sizeof(ResultHeader);

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t count = ::write(fd, bytes, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

// What the test hook asks of a worker.
struct DeathHook {
  bool atStart = false;
  std::size_t line = 0;
  bool always = false;
};

DeathHook ReadDeathHook() {
  DeathHook hook;
  const char* text = std::getenv("VANTREL_CLI_TEST_WORKER_DEATH");
  if (text == nullptr) return hook;
  const std::string value = text;
  if (value == "start") hook.atStart = true;
  if (value.rfind("line:", 0) == 0) {
    hook.line = std::strtoull(value.c_str() + 5, nullptr, 10);
    hook.always = value.ends_with(":always");
  }
  return hook;
}

// Never returns. It ends with _exit, so the child neither unwinds into the forking code nor runs
// exit handlers.
[[noreturn]] void RunWorker(const BatchPlan& plan, int workFd, int resultFd, int round, int index) {
  const DeathHook hook = ReadDeathHook();
  if (hook.atStart && round == 1 && index == 0) ::raise(SIGKILL);
  // Every picture allocates and frees the same few large buffers: kept in the heap instead
  // of mapped and unmapped each time, they cost no fresh page faults after the first.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);

  std::vector<char> record(kWorkRecord);
  std::vector<char> answer(PIPE_BUF);
  BatchItem item;
  for (;;) {
    const ssize_t count = ::read(workFd, record.data(), record.size());
    if (count < 0 && errno == EINTR) continue;
    // A read shorter than one record means the work pipe's write end was closed or the read
    // failed. In either case the worker exits.
    if (count != static_cast<ssize_t>(kWorkRecord)) break;  // the end (or a broken pipe)
    WorkHeader header;
    std::memcpy(&header, record.data(), sizeof header);
    item.number = header.number;
    // The length is clamped, so a header claiming more cannot make the copy run past the record.
    item.content.assign(record.data() + sizeof header,
                        std::min<std::size_t>(header.length, kContentReadLimit));
    // The hook fires after the line was taken. The parent therefore still has it as handed out and
    // retries it.
    if (hook.line == item.number && (hook.always || round == 1)) ::raise(SIGKILL);

    std::string message = MakeBatchLine(plan, item);
    if (message.size() > kLongestMessage) message.resize(kLongestMessage);
    const ResultHeader result{item.number, static_cast<std::uint32_t>(message.size()), 0};
    std::memcpy(answer.data(), &result, sizeof result);
    std::memcpy(answer.data() + sizeof result, message.data(), message.size());
    if (!WriteAll(resultFd, answer.data(), sizeof result + message.size())) break;
  }
  ::_exit(0);
}

std::string DescribeEnd(int status) {
  if (WIFSIGNALED(status))
    return "was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  return "exited with code " + std::to_string(WEXITSTATUS(status));
}

bool Abnormal(int status) { return WIFSIGNALED(status) || WEXITSTATUS(status) != 0; }

class Workers {
 public:
  Workers(const BatchPlan& plan, BatchSource& source, BatchLedger& ledger)
      : plan_(plan), source_(source), ledger_(ledger) {}

  bool Run(int jobs);

 private:
  struct Worker {
    pid_t pid;
    int pidfd;  // readable when the worker has ended; -1 when not available
  };
  enum class RoundEnd { NoneStarted, Done };

  RoundEnd RunRound(int jobs);
  bool NextItem(BatchItem& item);
  void SettleLostLines();
  void ReadResults(int fd, bool& open);
  void Reap(Worker& worker, bool wait);

  const BatchPlan& plan_;
  BatchSource& source_;
  BatchLedger& ledger_;
  int round_ = 0;
  std::deque<BatchItem> retry_;                 // lines to make again, taken before new ones
  std::map<std::size_t, BatchItem> handedOut_;  // sent to the workers, no answer yet
  std::map<std::size_t, int> lost_;             // how often a line's worker has ended under it
  std::string lastEnd_;                         // how the last abnormal worker ended
  std::size_t answers_ = 0;                     // results received in this round
  std::vector<Worker> workers_;
  std::string pending_;  // result bytes not yet a whole record
};

bool Workers::NextItem(BatchItem& item) {
  if (!retry_.empty()) {
    item = std::move(retry_.front());
    retry_.pop_front();
    return true;
  }
  return source_.Next(item);
}

// With wait false this only collects a worker that has already ended. Once collected, pid and
// pidfd become -1, so later calls do nothing.
void Workers::Reap(Worker& worker, bool wait) {
  if (worker.pid <= 0) return;
  int status = 0;
  const pid_t done = ::waitpid(worker.pid, &status, wait ? 0 : WNOHANG);
  if (done != worker.pid) return;
  if (Abnormal(status)) {
    lastEnd_ = DescribeEnd(status);
    ledger_.Report("a worker (process " + std::to_string(worker.pid) + ") " + lastEnd_ +
                       "; any line it was making is made again",
                   false);
  }
  if (worker.pidfd >= 0) ::close(worker.pidfd);
  worker.pid = -1;
  worker.pidfd = -1;
}

// Parses whole records from what one read brings; a record split across reads waits in pending_.
// Each answer removes its line from handedOut_, so what remains there at round end had no answer.
void Workers::ReadResults(int fd, bool& open) {
  char buffer[1 << 16];
  const ssize_t count = ::read(fd, buffer, sizeof buffer);
  // EAGAIN and EINTR mean there is nothing yet. Zero or another error marks the result pipe
  // closed, which happens once every worker's write end is gone.
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (count <= 0) {
    open = false;
    return;
  }
  pending_.append(buffer, static_cast<std::size_t>(count));
  std::size_t at = 0;
  while (pending_.size() - at >= sizeof(ResultHeader)) {
    ResultHeader header;
    std::memcpy(&header, pending_.data() + at, sizeof header);
    // Example: with the 16-byte header and length 20, the record needs 36 bytes from at. With
    // fewer, parsing waits for the next read.
    if (pending_.size() - at - sizeof header < header.length) break;
    std::string message = pending_.substr(at + sizeof header, header.length);
    at += sizeof header + header.length;
    handedOut_.erase(header.number);
    ++answers_;
    ledger_.Done(header.number, std::move(message));
  }
  pending_.erase(0, at);
}

// One round starts up to jobs workers and feeds lines until the work pipe is closed. It collects
// answers until the result pipe closes, then reaps the workers.
Workers::RoundEnd Workers::RunRound(int jobs) {
  ++round_;
  answers_ = 0;
  int work[2], results[2];
  if (::pipe2(work, O_CLOEXEC) != 0) return RoundEnd::NoneStarted;
  if (::pipe2(results, O_CLOEXEC) != 0) {
    ::close(work[0]);
    ::close(work[1]);
    return RoundEnd::NoneStarted;
  }
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // When the affinity cannot be read, each worker gets an empty share and keeps the CPUs it
  // inherited.
  const auto shares = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                          ? CpuShares(jobs, allowed)
                          : std::vector<std::optional<cpu_set_t>>(static_cast<std::size_t>(jobs));
  workers_.clear();
  for (int i = 0; i < jobs; ++i) {
    const pid_t pid = ::fork();
    // The child closes the work write end, since holding it would keep every worker's read from
    // seeing the end. It also closes the pidfds of workers forked before it.
    if (pid == 0) {
      ::close(work[1]);
      ::close(results[0]);
      for (const Worker& other : workers_)
        if (other.pidfd >= 0) ::close(other.pidfd);
      if (shares[static_cast<std::size_t>(i)])
        ::sched_setaffinity(0, sizeof(cpu_set_t), &*shares[static_cast<std::size_t>(i)]);
      try {
        RunWorker(plan_, work[0], results[1], round_, i);
      } catch (...) {
      }
      ::_exit(1);  // never back into the batch process's own code
    }
    // A failed fork is reported, and the round goes on with the workers already started.
    if (pid < 0) {
      ledger_.Report("cannot start a worker: " + SystemReason(errno), false);
      continue;
    }
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    workers_.push_back({pid, pidfd});
  }
  ::close(work[0]);
  ::close(results[1]);
  if (workers_.empty()) {
    ::close(work[1]);
    ::close(results[0]);
    return RoundEnd::NoneStarted;
  }
  ::fcntl(work[1], F_SETFL, O_NONBLOCK);

  int workFd = work[1];
  bool resultsOpen = true;
  std::optional<BatchItem> next;
  std::vector<char> record(kWorkRecord);
  std::vector<pollfd> fds;
  while (resultsOpen) {
    if (workFd >= 0 && !next) {
      BatchItem item;
      if (NextItem(item)) {
        next = std::move(item);
      } else {
        ::close(workFd);  // the end, for every worker
        workFd = -1;
      }
    }
    fds.clear();
    fds.push_back({results[0], POLLIN, 0});
    // fds[1] is the work pipe only while it is open, and the worker pidfds follow it. The index
    // checks below rely on this order.
    if (workFd >= 0) fds.push_back({workFd, POLLOUT, 0});
    for (const Worker& worker : workers_)
      if (worker.pidfd >= 0) fds.push_back({worker.pidfd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0) ReadResults(results[0], resultsOpen);
    if (workFd >= 0 && fds[1].revents != 0) {
      WorkHeader header{next->number, static_cast<std::uint32_t>(next->content.size()), 0};
      std::memcpy(record.data(), &header, sizeof header);
      std::memcpy(record.data() + sizeof header, next->content.data(), next->content.size());
      const bool writable = (fds[1].revents & POLLOUT) != 0;
      // A write of one PIPE_BUF record to a non-blocking pipe is all or nothing. EAGAIN means no
      // room yet, and the line stays in next.
      const ssize_t count = writable ? ::write(workFd, record.data(), record.size()) : -1;
      if (count == static_cast<ssize_t>(record.size())) {
        handedOut_.emplace(next->number, std::move(*next));
        next.reset();
      } else if (!writable || (count < 0 && errno != EAGAIN && errno != EINTR)) {
        // Every worker has gone: the line waits for the next round.
        ::close(workFd);
        workFd = -1;
      }
    }
    // An ended worker's pidfd becomes readable. Reaping it here reports the end while the round
    // still runs.
    for (Worker& worker : workers_)
      for (const pollfd& fd : fds)
        if (fd.fd == worker.pidfd && worker.pidfd >= 0 && fd.revents != 0) Reap(worker, false);
  }
  if (workFd >= 0) ::close(workFd);
  ::close(results[0]);
  for (Worker& worker : workers_) Reap(worker, true);
  // A line read but never written goes to the front of the retry queue, ahead of the lines lost in
  // this round.
  if (next) retry_.push_front(std::move(*next));
  pending_.clear();
  return RoundEnd::Done;
}

// Losses are counted per line number across rounds. On its second loss a line is settled with how
// the last abnormal worker ended.
void Workers::SettleLostLines() {
  for (auto& [number, item] : handedOut_) {
    if (++lost_[number] >= 2) {
      ledger_.Done(number, "not made: the worker making it " + lastEnd_ + ", twice");
    } else {
      retry_.push_back(std::move(item));
    }
  }
  handedOut_.clear();
}

bool Workers::Run(int jobs) {
  if (RunRound(jobs) == RoundEnd::NoneStarted) return false;
  for (;;) {
    // A round in which no worker answered or even took a line would repeat forever.
    const bool progress = answers_ > 0 || !handedOut_.empty();
    SettleLostLines();
    if (retry_.empty() && source_.exhausted()) return true;
    if (!progress) break;
    // Once the source is exhausted, a round needs only as many workers as lines to retry, capped
    // at jobs. For example, 2 lost lines with jobs 8 start 2 workers.
    const int needed =
        source_.exhausted()
            ? static_cast<int>(std::min<std::size_t>(retry_.size(), static_cast<std::size_t>(jobs)))
            : jobs;
    if (RunRound(needed) == RoundEnd::NoneStarted) break;
  }
  // Lines still waiting when rounds stop making progress are settled here, so every line the
  // source gave reaches the ledger.
  for (const BatchItem& item : retry_)
    ledger_.Done(item.number, "not made: no worker could make it");
  retry_.clear();
  if (!source_.exhausted())
    ledger_.Report("the lines after line " + std::to_string(source_.lastLine()) +
                       " are not made: no worker could make them",
                   true);
  return true;
}

}  // namespace

// False only when the first round started no worker, or when a graphics session exists. Otherwise
// Workers::Run settles the lines.
bool RunBatchWorkers(const BatchPlan& plan, int jobs, BatchSource& source, BatchLedger& ledger) {
  // A session running here would live on, half copied, in every worker.
  if (graphics::GdiplusToken != 0) return false;
  // A write to a pipe whose workers have all gone answers EPIPE instead of ending us.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ::sigaction(SIGPIPE, &ignore, &previous);
  Workers workers(plan, source, ledger);
  // The earlier SIGPIPE handling is restored after the run, on either outcome.
  const bool started = workers.Run(jobs);
  ::sigaction(SIGPIPE, &previous, nullptr);
  return started;
}

}  // namespace vantrel::cli
