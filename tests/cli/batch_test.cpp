// batch in worker processes: the same files and messages as in one process, workers that die,
// the progress line, and generate's refusal to write a binary picture to a terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/generate_picture.h"
#include "tests/cli/run_cli.h"

namespace vantrel::cli::testing {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes, in binary mode so that nothing is translated.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Maps each file name in folder to its bytes. A folder that was never made gives an empty map, and
// two maps are equal only when all names and bytes match.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename()] = ReadAll(entry.path());
  return files;
}

class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantrel-batch-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Three dozen lines: good ones of every kind, between empty, too long and broken ones.
    std::ofstream list(dir_ / "list.txt", std::ios::binary);
    for (int i = 1; i <= 36; ++i) {
      if (i % 9 == 0)
        list << "\n";
      else if (i % 11 == 0)
        list << std::string(1274, 'a') << "\n";
      else if (i == 13)
        list << "bad \xFF byte\n";
      else if (i == 17)
        list << "windows line " << i << "\r\n";
      else if (i == 20)
        list << "中文 " << i << "\n";
      else
        list << "https://example.com/items/" << i << "?ref=batch\n";
    }
    list << "last line without a break";
  }
  void TearDown() override { fs::remove_all(dir_); }

  CliResult RunBatch(const std::string& jobs, const std::string& out,
                     std::vector<std::string> environment = {}) {
    CliRun run;
    // -W 99 sets the picture width, -j the number of worker processes and -d the folder under dir_
    // that receives the pictures.
    run.args = {
        "batch", "-W", "99", "-j", jobs, "-d", (dir_ / out).string(), (dir_ / "list.txt").string()};
    run.environment = std::move(environment);
    return RunCli(run);
  }

  fs::path dir_;
};

TEST_F(Batch, WorkersMakeTheSameFilesAndMessagesAsOneProcess) {
  const CliResult one = RunBatch("1", "one");
  EXPECT_EQ(one.exitCode, 1);
  // The refused lines, each once, in line order; the wording is the renderer's.
  std::size_t at = 0;
  // Each message is searched for after the previous one's match, so the four must appear in this
  // order.
  for (const char* line : {"line 11: content too long", "line 13: the content is not valid UTF-8",
                           "line 22: content too long", "line 33: content too long"}) {
    const std::size_t found = one.err.find(std::string("vantrel-cli: ") + line, at);
    EXPECT_NE(found, std::string::npos) << line << " in " << one.err;
    at = found == std::string::npos ? at : found + 1;
  }
  // Four newlines in all means that only these four messages reach standard error.
  EXPECT_EQ(std::count(one.err.begin(), one.err.end(), '\n'), 4) << one.err;
  const auto files = Files(dir_ / "one");
  EXPECT_EQ(files.size(), 37u - 4 - 4);  // 37 lines, 4 empty, 4 refused
  // As generate makes them.
  const auto generated = app::GeneratePicture("windows line 17", 99, 256);
  EXPECT_EQ(files.at("17.png"), std::string(generated.begin(), generated.end()));
  const auto last = app::GeneratePicture("last line without a break", 99, 256);
  EXPECT_EQ(files.at("37.png"), std::string(last.begin(), last.end()));

  // Four workers and two workers must both give standard error identical byte for byte to one
  // process's, and the same files.
  for (const char* jobs : {"4", "2"}) {
    const CliResult many = RunBatch(jobs, std::string("jobs") + jobs);
    EXPECT_EQ(many.exitCode, 1) << jobs;
    EXPECT_EQ(many.err, one.err) << jobs;
    EXPECT_TRUE(Files(dir_ / (std::string("jobs") + jobs)) == files) << jobs;
  }
}

TEST_F(Batch, TheLineOfAWorkerThatDiesIsMadeByAnother) {
  const CliResult one = RunBatch("1", "one");
  const CliResult dying = RunBatch("3", "dying", {"VANTREL_CLI_TEST_WORKER_DEATH=line:5"});
  EXPECT_EQ(dying.exitCode, 1);
  EXPECT_NE(dying.err.find("a worker (process "), std::string::npos) << dying.err;
  EXPECT_NE(dying.err.find("was ended by signal 9"), std::string::npos) << dying.err;
  EXPECT_TRUE(Files(dir_ / "dying") == Files(dir_ / "one"));
  // Apart from the report of the death, the same messages in the same order.
  std::string lineMessages;
  // Splits standard error into lines, each kept with its newline, and drops the reports of a
  // worker's death.
  for (std::size_t at = 0, end = 0; at < dying.err.size(); at = end + 1) {
    end = dying.err.find('\n', at);
    const std::string line = dying.err.substr(at, end - at + 1);
    if (line.find("a worker (process") == std::string::npos) lineMessages += line;
  }
  EXPECT_EQ(lineMessages, one.err);

  // With the value start, the same death report must appear and the files must still match the
  // one-process run.
  const CliResult firstGone = RunBatch("2", "first", {"VANTREL_CLI_TEST_WORKER_DEATH=start"});
  EXPECT_NE(firstGone.err.find("was ended by signal 9"), std::string::npos) << firstGone.err;
  EXPECT_TRUE(Files(dir_ / "first") == Files(dir_ / "one"));
}

TEST_F(Batch, ALineWhoseWorkersKeepDyingIsReported) {
  const CliResult result = RunBatch("4", "out", {"VANTREL_CLI_TEST_WORKER_DEATH=line:7:always"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find(
                "line 7: not made: the worker making it was ended by signal 9 (Killed), twice"),
            std::string::npos)
      << result.err;
  auto expected = Files(dir_ / "out");
  EXPECT_FALSE(expected.contains("7.png"));
  EXPECT_TRUE(expected.contains("6.png") && expected.contains("8.png") &&
              expected.contains("37.png"));
  // Its message comes in line order, after line 6's and before line 11's.
  EXPECT_LT(result.err.find("line 7:"), result.err.find("line 11:"));
}

TEST_F(Batch, ProgressShowsOnlyOnATerminal) {
  CliRun run;
  run.args = {
      "batch", "-W", "64", "-j", "2", "-d", (dir_ / "tty").string(), (dir_ / "list.txt").string()};
  run.errorOnTerminal = true;
  const CliResult shown = RunCli(run);
  EXPECT_EQ(shown.exitCode, 1);
  EXPECT_NE(shown.err.find("/33 lines, "), std::string::npos) << shown.err;  // 37 lines, 4 empty
  EXPECT_NE(shown.err.find(" pictures/s"), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find("\r\x1b[K"), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find("vantrel-cli: line 13: the content is not valid UTF-8"),
            std::string::npos)
      << shown.err;

  // Without a terminal, neither the rate nor any carriage return appears.
  const CliResult quiet = RunBatch("2", "quiet");
  EXPECT_EQ(quiet.err.find("pictures/s"), std::string::npos);
  EXPECT_EQ(quiet.err.find('\r'), std::string::npos);
}

TEST_F(Batch, VerifyReportsEachPictureThatDoesNotReadBack) {
  // Hundreds of modules squeezed into 30 x 30 pixels cannot decode.
  const std::string text(400, 'v');
  std::ofstream(dir_ / "long.txt") << text << "\n\n" << text << "x\n";
  for (const char* jobs : {"1", "2"}) {
    const fs::path out = dir_ / (std::string("verify") + jobs);
    const CliResult result = RunCli({"batch", "-W", "30", "-H", "30", "--verify", "-j", jobs, "-d",
                                     out.string(), (dir_ / "long.txt").string()});
    EXPECT_EQ(result.exitCode, 1) << jobs;
    const std::string first = "vantrel-cli: line 1: \"" + (out / "1.png").string() + "\" does not read back";
    const std::string third = "vantrel-cli: line 3: \"" + (out / "3.png").string() + "\" does not read back";
    EXPECT_EQ(result.err.find(first), 0u) << jobs << ": " << result.err;
    EXPECT_NE(result.err.find(third), std::string::npos) << jobs << ": " << result.err;
    EXPECT_EQ(Files(out).size(), 2u) << jobs;  // written, then found wanting
  }
  const fs::path picture = dir_ / "one.png";
  // generate with --verify must report the same failure for a single picture.
  const CliResult single =
      RunCli({"generate", "-W", "30", "-H", "30", "--verify", "-o", picture.string(), text});
  EXPECT_EQ(single.exitCode, 1);
  EXPECT_NE(single.err.find("the picture written to \"" + picture.string() + "\" does not read back"),
            std::string::npos)
      << single.err;
}

TEST_F(Batch, GenerateWritesNoBinaryPictureToATerminal) {
  CliRun run;
  run.args = {"generate", "abc"};
  run.outputOnTerminal = true;
  const CliResult refused = RunCli(run);
  // Exit status 2 is the usage-error status, as in UsageErrorsExitWithTwo.
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("not writing a binary picture to a terminal"), std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("-o FILE"), std::string::npos);
  EXPECT_NE(refused.err.find("-t utf8"), std::string::npos);
  // A PNG file's signature holds the letters PNG, so their absence shows that no picture bytes
  // reached standard output.
  EXPECT_EQ(refused.out.find("PNG"), std::string::npos);

  // To a file, or to the terminal as text, is fine.
  run.args = {"generate", "-o", (dir_ / "x.png").string(), "abc"};
  // run still has outputOnTerminal set; with -o the picture goes to the file and the command
  // succeeds.
  EXPECT_EQ(RunCli(run).exitCode, 0);
  EXPECT_TRUE(fs::exists(dir_ / "x.png"));
  run.args = {"generate", "-t", "utf8", "abc"};
  // -t utf8 sends text, so the refusal must not appear.
  EXPECT_EQ(RunCli(run).err.find("not writing a binary picture"), std::string::npos);
}

}  // namespace
}  // namespace vantrel::cli::testing
