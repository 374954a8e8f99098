// What the commands do with input they cannot use: unreadable, endless, not UTF-8, empty, or
// a picture too large for the memory there is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/cli/run_cli.h"

namespace vantrel::cli::testing {
namespace {

namespace fs = std::filesystem;

// Far above what a process that reads in small pieces needs, even under AddressSanitizer;
// far below what reading /dev/zero whole reaches before the CPU limit ends it.
constexpr long kSmallMemoryKb = 200 * 1024;

// Each case uses an input that can be opened but not read as content. A non-empty inputPath
// becomes standard input for the "-" argument, so "/tmp" or "/" makes standard input a directory.
// Batch quotes "standard input" as if it were a file name; the other commands do not.
TEST(CliInput, UnreadableInputIsAMessageAndExitOne) {
  struct Case {
    int line;
    std::vector<std::string> args;
    std::string inputPath;
    const char* message;
  };
  const Case cases[] = {
      {__LINE__, {"batch", "-d", "/tmp", "/tmp"}, "", "cannot read \"/tmp\": Is a directory"},
      {__LINE__,
       {"batch", "-d", "/tmp", "/proc/self/mem"},
       "",
       "cannot read \"/proc/self/mem\": Input/output error"},
      {__LINE__,
       {"batch", "-d", "/tmp", "/nonexistent/list"},
       "",
       "cannot read \"/nonexistent/list\": No such file"},
      {__LINE__,
       {"batch", "-j", "3", "-d", "/tmp", "-"},
       "/tmp",
       "cannot read \"standard input\": Is a directory"},
      {__LINE__,
       {"generate", "-o", "/tmp/never.png", "-"},
       "/tmp",
       "cannot read standard input: Is a directory"},
      {__LINE__, {"matrix", "-"}, "/tmp", "cannot read standard input: Is a directory"},
      {__LINE__, {"cells", "-"}, "/", "cannot read standard input: Is a directory"},
  };
  for (const Case& c : cases) {
    CliRun run;
    run.args = c.args;
    run.inputPath = c.inputPath;
    const CliResult result = RunCli(run);
    EXPECT_EQ(result.exitCode, 1) << "line " << c.line << ": signal " << result.signal;
    EXPECT_NE(result.err.find(c.message), std::string::npos)
        << "line " << c.line << ": " << result.err;
  }
  // None of the failures may leave an output file, not even the generate case, which named one.
  EXPECT_FALSE(fs::exists("/tmp/never.png"));
}

TEST(CliInput, EndlessInputRunsInSmallMemory) {
  struct Case {
    int line;
    std::vector<std::string> args;
    const char* message;
  };
  // The process id makes the folder name unique across concurrent runs. The test never creates the
  // folder, so it is removed at the end in case a command did.
  const std::string folder =
      fs::temp_directory_path() / ("vantrel-endless-" + std::to_string(getpid()));
  const Case cases[] = {
      {__LINE__, {"generate", "-o", folder + "/x.png", "-"}, "content too long for a QR code"},
      {__LINE__, {"matrix", "-"}, "Too long data"},
      {__LINE__,
       {"batch", "-j", "1", "-d", folder, "-"},
       "line 1: no line break within 1048576 bytes"},
      {__LINE__,
       {"batch", "-j", "2", "-d", folder, "/dev/zero"},
       "the rest of \"/dev/zero\" is not read"},
  };
  // /dev/zero never ends and has no line break, so a command that read it whole would grow without
  // bound.
  for (const Case& c : cases) {
    CliRun run;
    run.args = c.args;
    // The CPU limit ends any command that would read forever. The address-space limit turns
    // whole-input reading into an allocation failure. That limit is left out under
    // AddressSanitizer, which cannot run within it.
    run.inputPath = "/dev/zero";
    run.cpuSeconds = 20;
    if (!UnderAddressSanitizer()) run.addressSpaceMb = 200;
    const CliResult result = RunCli(run);
    EXPECT_EQ(result.exitCode, 1) << "line " << c.line << ": signal " << result.signal;
    EXPECT_NE(result.err.find(c.message), std::string::npos)
        << "line " << c.line << ": " << result.err;
    // Peak resident memory is the real check: staying under kSmallMemoryKb shows the input was
    // read in bounded pieces rather than buffered whole.
    EXPECT_LT(result.maxResidentKb, kSmallMemoryKb) << "line " << c.line;
  }
  EXPECT_FALSE(fs::exists(folder + "/x.png"));
  // The generate case must have written nothing there, but other cases may have made the folder,
  // so it is removed.
  fs::remove_all(folder);
}

// Byte positions in the messages count from 1. In "a\xFF" the bad byte is byte 2. In "ok\xC3" the
// cut lead byte is byte 3, and it fails because standard input is the whole content, so a cut end
// is never allowed there.
TEST(CliInput, ContentMustBeNonEmptyUtf8) {
  struct Case {
    int line;
    std::vector<std::string> args;
    std::string input;
    const char* message;
  };
  const Case cases[] = {
      {__LINE__, {"generate", "-o", "-", "a\xFF"}, "", "not valid UTF-8 (byte 2 of it)"},
      {__LINE__, {"generate", "-o", "-", "-"}, "ok\xC3", "not valid UTF-8 (byte 3 of it)"},
      {__LINE__, {"matrix", "\xC0\xAF"}, "", "not valid UTF-8 (byte 1 of it)"},  // overlong "/"
      {__LINE__, {"matrix", "\xED\xA0\x80"}, "", "not valid UTF-8"},             // a surrogate
      {__LINE__, {"cells", "-"}, "\xF4\x90\x80\x80", "not valid UTF-8"},         // above U+10FFFF
      {__LINE__, {"cells", "a\x80z"}, "", "not valid UTF-8 (byte 2 of it)"},
      {__LINE__, {"generate", "-o", "-", ""}, "", "the content is empty"},
      {__LINE__, {"generate", "-o", "-", "-"}, "", "the content is empty"},
      {__LINE__, {"matrix", ""}, "", "the content is empty"},
      {__LINE__, {"cells", "-"}, "", "the content is empty"},
  };
  for (const Case& c : cases) {
    // This RunCli overload takes the arguments and the bytes fed to standard input.
    const CliResult result = RunCli(c.args, c.input);
    EXPECT_EQ(result.exitCode, 1) << "line " << c.line;
    EXPECT_EQ(result.out, "") << "line " << c.line;
    EXPECT_NE(result.err.find(c.message), std::string::npos)
        << "line " << c.line << ": " << result.err;
  }
  // Every well-formed sequence, from one to four bytes, a NUL included.
  const CliResult good =
      RunCli({"matrix", "-"}, std::string("a\0\xC2\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", 11));
  EXPECT_EQ(good.exitCode, 0) << good.err;
}

// Every picture, the window's and the crisp one, from generate and from batch's workers.
TEST(CliInput, RunningOutOfMemoryIsSaid) {
  // The test stays only where the address-space limit can be applied.
  if (UnderAddressSanitizer())
    GTEST_SKIP() << "AddressSanitizer cannot start under an address-space limit";
  const std::string folder =
      fs::temp_directory_path() / ("vantrel-oom-" + std::to_string(getpid()));
  // The folder is created here because batch writes its outputs into it.
  fs::create_directories(folder);
  const std::string list = folder + "/list.txt";
  std::ofstream(list) << "abc\n";
  struct Case {
    int line;
    std::vector<std::string> args;
    const char* message;
  };
  // "abc" is 21 modules: with the quiet zone 29, at 560 pixels 16240 a side.
  const Case cases[] = {
      {__LINE__,
       {"generate", "-W", "16384", "-H", "16384", "-o", folder + "/x.png", "abc"},
       "memory ran out making a picture of 16384 x 16384 pixels"},
      {__LINE__,
       {"generate", "-s", "560", "-o", folder + "/x.png", "abc"},
       "memory ran out making a picture of 16240 x 16240 pixels"},
      {__LINE__,
       {"batch", "-j", "1", "-s", "560", "--format", "bmp", "-d", folder, list},
       "line 1: memory ran out making a picture of 16240 x 16240 pixels"},
      {__LINE__,
       {"batch", "-j", "2", "-W", "16384", "-H", "16384", "-d", folder, list},
       "line 1: memory ran out making a picture of 16384 x 16384 pixels"},
  };
  for (const Case& c : cases) {
    CliRun run;
    run.args = c.args;
    // With 800 MB of address space, making these pictures cannot get its memory, and the command
    // must report that with exit 1 rather than die on a signal.
    run.addressSpaceMb = 800;
    const CliResult result = RunCli(run);
    EXPECT_EQ(result.exitCode, 1) << "line " << c.line << ": signal " << result.signal;
    EXPECT_NE(result.err.find(c.message), std::string::npos)
        << "line " << c.line << ": " << result.err;
  }
  // Only list.txt remains, so no failed picture may leave even a partial file.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vantrel::cli::testing
