/*
 * Checks WriteFile in a fresh mkdtemp directory per test, which TearDown removes. Each test writes
 * through WriteFile, reads the target back with FileBytes and lists the directory with Names to
 * show no temporary file remains. The cases cover creating, replacing and emptying a file, paths
 * that cannot be files, a write cut off by a file-size limit, kept permissions, the umask for new
 * files, symbolic links and link loops, and a refusal for a user without write access.
 */
#include "app/write_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "tests/platform/files/file_fixture.h"
#include "tests/support/file_bytes.h"

namespace vantrel::app {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using testing::FileBytes;

class WriteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantrel-write-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so afterwards pattern names the directory it created.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Only the files the test made itself: no temporary file may be left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    // directory_iterator yields entries in no set order, so the names are sorted before they are
    // compared with a list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  const Bytes old_{'o', 'l', 'd'};
  // The zero byte in the middle shows that the data is written by length and not stopped at a NUL.
  const Bytes new_{0x89, 'P', 'N', 'G', 0, 1, 2, 3};
};

TEST_F(WriteFileTest, CreatesAndReplacesWithExactlyTheBytes) {
  const fs::path target = dir_ / "qr.jpg";
  ASSERT_TRUE(WriteFile(target.string(), old_));
  EXPECT_EQ(FileBytes(target), old_);
  ASSERT_TRUE(WriteFile(target.string(), new_));
  EXPECT_EQ(FileBytes(target), new_);
  ASSERT_TRUE(WriteFile(target.string(), {}));
  EXPECT_EQ(fs::file_size(target), 0u);
  EXPECT_EQ(Names(), std::vector<std::string>{"qr.jpg"});
}

TEST_F(WriteFileTest, RefusesWhatCannotBeAFile) {
  EXPECT_FALSE(WriteFile("", new_));
  EXPECT_FALSE(WriteFile(dir_.string(), new_));
  EXPECT_FALSE(WriteFile((dir_ / "missing" / "qr.png").string(), new_));
  EXPECT_TRUE(Names().empty());
}

TEST_F(WriteFileTest, FailedWriteLeavesTheOldFileWhole) {
  const fs::path target = dir_ / "keep.png";
  ASSERT_TRUE(WriteFile(target.string(), old_));
  // A file-size limit makes the write itself fail half-way, as a full disk would.
  const Bytes large(64 * 1024, 0xAB);
  // SIGXFSZ would end the test process when a write passes the limit; while it is ignored, the
  // write fails with an error instead, and WriteFile must report that error.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit limited = previous;
  // A 1024-byte soft limit against 64 KiB of data lets the write get part-way and then fail.
  limited.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const bool written = WriteFile(target.string(), large);
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  // The limit and the handler were restored right after the call, so the checks below read files
  // without them.
  EXPECT_FALSE(written);
  EXPECT_EQ(FileBytes(target), old_);
  EXPECT_EQ(Names(), std::vector<std::string>{"keep.png"});
}

TEST_F(WriteFileTest, KeepsThePermissionsOfTheReplacedFile) {
  const fs::path target = dir_ / "shared.png";
  ASSERT_TRUE(WriteFile(target.string(), old_));
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_TRUE(WriteFile(target.string(), new_));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(WriteFileTest, NewFilesGetTheUmaskDefaultNotATemporaryFilesMode) {
  // With umask 022 a new file should come out as 0666 & ~022 = 0644, whereas a file made by
  // mkstemp would be 0600.
  const mode_t mask = ::umask(022);
  const fs::path target = dir_ / "fresh.png";
  const bool written = WriteFile(target.string(), new_);
  ::umask(mask);
  ASSERT_TRUE(written);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(WriteFileTest, FollowsSymbolicLinksAndKeepsThem) {
  fs::create_directory(dir_ / "real");
  const fs::path target = dir_ / "real" / "qr.png";
  ASSERT_TRUE(WriteFile(target.string(), old_));
  // chained → relative → real/qr.png: an absolute link points to a relative one, and the relative
  // one resolves against dir_.
  fs::create_symlink("real/qr.png", dir_ / "relative");
  fs::create_symlink(dir_ / "relative", dir_ / "chained");

  ASSERT_TRUE(WriteFile((dir_ / "chained").string(), new_));
  EXPECT_TRUE(fs::is_symlink(dir_ / "chained"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "relative"));
  EXPECT_EQ(FileBytes(target), new_);

  // A link to a file that does not exist yet makes that file.
  fs::create_symlink("real/later.png", dir_ / "dangling");
  ASSERT_TRUE(WriteFile((dir_ / "dangling").string(), new_));
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
  EXPECT_EQ(FileBytes(dir_ / "real" / "later.png"), new_);
}

TEST_F(WriteFileTest, ALinkLoopIsAFailure) {
  // a and b point at each other, so resolving either one never reaches a file.
  fs::create_symlink("b", dir_ / "a");
  fs::create_symlink("a", dir_ / "b");
  EXPECT_FALSE(WriteFile((dir_ / "a").string(), new_));
  EXPECT_TRUE(fs::is_symlink(dir_ / "a"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
}

// The window and the command line write only where the user may open the file for writing.
TEST_F(WriteFileTest, RefusesAFileTheUserMayNotWriteEvenInTheirOwnFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
  // The folder is writable by everyone, so nobody could create a file in it; only the target's
  // 0444 mode stands in the way.
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  const fs::path target = dir_ / "read-only.png";
  ASSERT_TRUE(WriteFile(target.string(), old_));
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  // The lambda turns a false from WriteFile into permission_denied, so a set answer.error means
  // the write was refused.
  const auto answer = platform::files::testing::AsNobody([&] {
    return WriteFile(target.string(), new_) ? std::error_code()
                                            : std::make_error_code(std::errc::permission_denied);
  });
  if (!answer.ran) GTEST_SKIP() << "cannot drop privileges to nobody here";
  EXPECT_TRUE(answer.error);
  EXPECT_EQ(FileBytes(target), old_);
  EXPECT_EQ(Names(), std::vector<std::string>{"read-only.png"});
}

}  // namespace
}  // namespace vantrel::app
