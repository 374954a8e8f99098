// --verify's decoder lives in a module opened on the first check: without it --verify fails
// clearly with exit 1, and everything else keeps working.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/cli/run_cli.h"

namespace vantrel::cli::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh directory from mkdtemp, and TearDown removes it with everything written
// into it.
class VerifyModule : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantrel-verify-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX inside pattern's own buffer, so pattern holds the created path
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string File(const char* name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(VerifyModule, WithoutTheModuleOnlyVerifyFails) {
  // Both a path that does not exist and an empty setting must leave the module unloadable.
  for (const char* missing : {"/nonexistent/libvantrel-verify.so", ""}) {
    SCOPED_TRACE(missing);
    CliRun run;
    // The environment stays set for all three runs in this iteration.
    run.environment = {std::string("VANTREL_VERIFY_MODULE=") + missing};
    run.args = {"generate", "--verify", "-o", File("checked.png"), "abc"};
    const CliResult verified = RunCli(run);
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_NE(verified.err.find("the verifier module (libvantrel-verify.so) cannot be loaded"),
              std::string::npos)
        << verified.err;

    // The same environment without --verify must still write a picture with exit code 0.
    run.args = {"generate", "-o", File("plain.png"), "abc"};
    const CliResult plain = RunCli(run);
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_TRUE(fs::is_regular_file(File("plain.png")));

    // Batch with --verify must fail the same way, reading its contents from standard input.
    run.args = {"batch", "--verify", "-j", "1", "-d", folder_.string(), "-"};
    run.input = "one\ntwo\n";
    const CliResult batch = RunCli(run);
    EXPECT_EQ(batch.exitCode, 1);
    EXPECT_NE(batch.err.find("cannot be loaded"), std::string::npos) << batch.err;
    // Cleared so the next iteration's generate runs get empty standard input.
    run.input.clear();
  }
}

TEST_F(VerifyModule, TheBuiltModuleChecksEveryFileFormat) {
  for (const char* name : {"a.png", "a.jpg", "a.gif", "a.tif", "a.bmp", "a.svg"}) {
    SCOPED_TRACE(name);
    // No VANTREL_VERIFY_MODULE override here, so each format is checked by whatever module the CLI
    // loads by default.
    const CliResult run = RunCli({"generate", "--verify", "-o", File(name), "verify me"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
}

}  // namespace
}  // namespace vantrel::cli::testing
