// batch [OPTIONS] FILE: one picture per non-empty line of FILE, named by its line number
// ("DIR/7.png" for line 7), made in this process (-j 1) or in worker processes.
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cli/batch_ledger.h"
#include "cli/batch_line.h"
#include "cli/batch_source.h"
#include "cli/batch_workers.h"
#include "cli/commands.h"
#include "cli/content_input.h"
#include "cli/picture_options.h"
#include "cli/standard_output.h"

namespace vantrel::cli {
namespace {

constexpr long kMostJobs = 1024;

int DefaultJobs() {
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return static_cast<int>(std::clamp(online, 1L, kMostJobs));
}

// The lines to make in a regular file, counted beforehand for the progress line.
std::optional<std::size_t> CountLines(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const int again = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
  if (again < 0) return std::nullopt;
  LineReader reader(again);
  BatchLine line;
  std::size_t count = 0;
  while (reader.Next(line))
    if (!line.bytes.empty() || line.truncated || line.endless) ++count;
  ::close(again);
  return count;
}

void MakeHere(const BatchPlan& plan, BatchSource& source, BatchLedger& ledger) {
  // Every picture allocates and frees the same few large buffers: kept in the heap instead
  // of mapped and unmapped each time, they cost no fresh page faults after the first.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  BatchItem item;
  while (source.Next(item)) ledger.Done(item.number, MakeBatchLine(plan, item));
}

}  // namespace

int RunBatch(std::span<const std::string> args) {
  ParsedOptions parsed;
  if (const auto exit = ParseCommandLine("batch", args, parsed)) return *exit;
  if (parsed.operands.size() != 1)
    return UsageError("batch", parsed.operands.empty() ? "missing FILE" : "too many arguments");
  BatchPlan plan;
  if (const std::string error = ReadPictureSettings(parsed, plan.settings); !error.empty())
    return UsageError("batch", error);
  plan.extension = ExtensionOf(plan.settings.request.format);
  int jobs = DefaultJobs();
  if (const auto text = parsed.Value("jobs")) {
    const auto value = ParseWholeNumber(*text, 1, kMostJobs);
    if (!value) return UsageError("batch", "bad number of jobs \"" + *text + "\" (1 to 1024)");
    jobs = static_cast<int>(*value);
  }

  const std::string& name = parsed.operands[0];
  const bool standardInput = name == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure("cannot read \"" + name + "\": " + SystemReason(errno));
  struct FdCloser {
    int fd;
    bool owned;
    ~FdCloser() {
      if (owned) ::close(fd);
    }
  } closer{fd, !standardInput};

  const std::filesystem::path dir = parsed.Value("dir").value_or(".");
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error || !std::filesystem::is_directory(dir, error))
    return Failure("cannot make the folder \"" + dir.string() + "\"" +
                   (error ? ": " + error.message() : ""));
  plan.folder = dir.string();
  if (plan.folder.back() != '/') plan.folder += '/';
  if (const std::error_code opened = platform::files::Folder::Open(plan.folder, plan.folderHandle))
    return Failure("cannot open the folder \"" + dir.string() + "\": " + opened.message());

  const bool progress = StandardErrorIsTerminal();
  BatchLedger ledger(progress, progress ? CountLines(fd) : std::nullopt);
  LineReader reader(fd);
  BatchSource source(reader, ledger, standardInput ? "standard input" : name);
  if (jobs == 1 || !RunBatchWorkers(plan, jobs, source, ledger)) MakeHere(plan, source, ledger);
  return ledger.failures() == 0 ? kExitOk : kExitFailure;
}

}  // namespace vantrel::cli
