// ReplaceFile against hostile and unlucky surroundings: other users' files and folders,
// planted links, a kill at any moment, a full disk.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <thread>

#include "platform/files/replace_file.h"
#include "platform/files/replace_file_p.h"
#include "tests/platform/files/file_fixture.h"

namespace vantrel::platform::files::testing {
namespace {

class ReplaceFileSafetyTest : public FileFixture {};

struct Ownership {
  uid_t owner;
  mode_t mode;
};

// nobody writes a file; it may only where open(O_WRONLY | O_CREAT) would let it.
TEST_F(ReplaceFileSafetyTest, WritesOnlyWhereOpenForWritingIsAllowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make other users' files and drop to nobody";
  const struct {
    int line;
    Ownership folder;
    std::optional<Ownership> file;
    std::vector<std::errc> refusals;  // the reasons that may be given; none: the write succeeds
    uid_t ownerAfter;
  } cases[] = {
      // clang-format off
      // Files nobody may not write, in folders it may.
      {__LINE__, {kNobody, 0755}, Ownership{kNobody, 0444}, {std::errc::permission_denied}, kNobody},
      {__LINE__, {0, 0777}, Ownership{0, 0644}, {std::errc::permission_denied}, 0},
      // The same in folders it may not write.
      {__LINE__, {0, 0755}, Ownership{kNobody, 0444}, {std::errc::permission_denied}, kNobody},
      {__LINE__, {0, 0755}, Ownership{0, 0644}, {std::errc::permission_denied}, 0},
      // A file it may write in a folder it may not: refused, as the new file has no place.
      {__LINE__, {0, 0755}, Ownership{kNobody, 0644}, {std::errc::permission_denied}, kNobody},
      {__LINE__, {0, 0755}, std::nullopt, {std::errc::permission_denied}, 0},
      // Another user's file in a sticky folder: only its owner may replace it. Where
      // fs.protected_regular is on, the kernel refuses already to open it.
      {__LINE__, {0, 01777}, Ownership{0, 0666},
       {std::errc::operation_not_permitted, std::errc::permission_denied}, 0},
      // Writable files in writable folders; root's file becomes nobody's, as nobody cannot
      // give a file away.
      {__LINE__, {kNobody, 0755}, Ownership{kNobody, 0640}, {}, kNobody},
      {__LINE__, {0, 0777}, Ownership{0, 0666}, {}, kNobody},
      {__LINE__, {kNobody, 0755}, std::nullopt, {}, kNobody},
      // clang-format on
  };
  for (const auto& row : cases) {
    SCOPED_TRACE("line " + std::to_string(row.line));
    const fs::path folder = dir_ / std::to_string(row.line);
    const fs::path target = folder / "qr.png";
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), row.folder.owner, kNogroup), 0);
    ASSERT_EQ(::chmod(folder.c_str(), row.folder.mode), 0);
    if (row.file) {
      Put(target, old_);
      ASSERT_EQ(::chown(target.c_str(), row.file->owner, kNogroup), 0);
      ASSERT_EQ(::chmod(target.c_str(), row.file->mode), 0);
    }
    const std::vector<std::string> before = Names(folder);

    const ChildAnswer answer = AsNobody([&] { return ReplaceFile(target.string(), new_); });
    if (!answer.ran) GTEST_SKIP() << "cannot drop privileges to nobody here";

    if (!row.refusals.empty()) {
      EXPECT_TRUE(std::find(row.refusals.begin(), row.refusals.end(), answer.error) !=
                  row.refusals.end())
          << answer.error.message();
      EXPECT_EQ(Names(folder), before);
      if (row.file) {
        EXPECT_EQ(FileBytes(target), old_);
      }
    } else {
      ASSERT_FALSE(answer.error) << answer.error.message();
      EXPECT_EQ(FileBytes(target), new_);
      EXPECT_EQ(Names(folder), std::vector<std::string>{"qr.png"});
    }
    if (fs::exists(target)) {
      const struct stat info = Stat(target);
      EXPECT_EQ(info.st_uid, row.ownerAfter);
      if (row.file) {
        EXPECT_EQ(info.st_mode & 07777, row.file->mode);
      }
    }
  }
}

// The new file is made beside the file a link points to, not beside the link.
TEST_F(ReplaceFileSafetyTest, ALinkInAFolderThatMayNotBeWrittenStillLeadsToItsFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to nobody";
  const fs::path own = dir_ / "own";
  fs::create_directory(own);
  ASSERT_EQ(::chown(own.c_str(), kNobody, kNogroup), 0);
  Put(own / "qr.png", old_);
  ASSERT_EQ(::chown((own / "qr.png").c_str(), kNobody, kNogroup), 0);
  fs::create_symlink(own / "qr.png", dir_ / "link");

  const ChildAnswer answer = AsNobody([&] { return ReplaceFile((dir_ / "link").string(), new_); });
  if (!answer.ran) GTEST_SKIP() << "cannot drop privileges to nobody here";
  ASSERT_FALSE(answer.error) << answer.error.message();
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(FileBytes(own / "qr.png"), new_);
  EXPECT_EQ(Names(own), std::vector<std::string>{"qr.png"});
}

// Another user plants "shared/1.png" in a sticky world-writable folder as a link to a file
// only root may write. The kernel's protected-symlinks rule forbids root to follow it, and so
// must the writer.
TEST_F(ReplaceFileSafetyTest, RootDoesNotFollowALinkPlantedInAStickyFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant a link as nobody";
  std::ifstream setting("/proc/sys/fs/protected_symlinks");
  int protectedSymlinks = 0;
  if (!(setting >> protectedSymlinks) || protectedSymlinks != 1) {
    GTEST_SKIP() << "fs.protected_symlinks is not 1 here, so the kernel lets root follow the link";
  }
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const fs::path secret = dir_ / "secret";
  Put(secret, old_);
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);

  for (const fs::path& aim : {secret, dir_ / "not-yet"}) {
    SCOPED_TRACE(aim.string());
    const ChildAnswer planted = AsNobody([&] {
      std::error_code error;
      fs::remove(shared / "1.png", error);
      fs::create_symlink(aim, shared / "1.png", error);
      return error;
    });
    if (!planted.ran) GTEST_SKIP() << "cannot drop privileges to nobody here";
    ASSERT_FALSE(planted.error) << planted.error.message();

    EXPECT_EQ(ReplaceFile((shared / "1.png").string(), new_), std::errc::permission_denied);
    EXPECT_EQ(FileBytes(secret), old_);
    EXPECT_FALSE(fs::exists(dir_ / "not-yet"));
    EXPECT_EQ(Names(shared), std::vector<std::string>{"1.png"});
    EXPECT_TRUE(fs::is_symlink(shared / "1.png"));
  }
}

// A child that writes `bytes` to `target` and exits; killed after `delay` unless negative.
// Answers how long it lived.
std::chrono::microseconds WriteInChild(const fs::path& target, const Bytes& bytes,
                                       std::chrono::microseconds delay) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return {};
  }
  if (child == 0) ::_exit(ReplaceFile(target.string(), bytes) ? 1 : 0);
  if (delay.count() >= 0) {
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  if (WIFEXITED(status)) {
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write itself failed";
  }
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

// Whole file, read in one go (large files, so not byte by byte).
Bytes ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return {};
  Bytes bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The seed and count come from VANTREL_SEED and VANTREL_KILLS, so a failure can be replayed.
TEST_F(ReplaceFileSafetyTest, AKillAtAnyMomentLeavesOldOrNewWholeAndNoStrayFile) {
  const char* seedText = std::getenv("VANTREL_SEED");
  const char* countText = std::getenv("VANTREL_KILLS");
  const std::uint64_t seed =
      seedText ? std::strtoull(seedText, nullptr, 10) : std::random_device{}();
  const int kills = countText ? std::atoi(countText) : 30;
  SCOPED_TRACE("replay with VANTREL_SEED=" + std::to_string(seed));
  std::mt19937_64 random(seed);

  // Big enough that a write takes a while; sizes differ so a mixture cannot pass as either.
  const Bytes a(1 << 20, 'a');
  const Bytes b((3 << 18) + 7, 'b');
  const fs::path target = dir_ / "qr.png";
  // How long a whole child run takes, fork to exit; kills fall anywhere in it and a bit after.
  const std::chrono::microseconds lifetime =
      std::max(WriteInChild(target, a, std::chrono::microseconds(-1)),
               WriteInChild(target, b, std::chrono::microseconds(-1)));
  std::uniform_int_distribution<std::int64_t> delays(0, lifetime.count() * 5 / 4);

  for (int round = 0; round < kills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Every third round the file is new, so its creation is interrupted too.
    const bool fresh = round % 3 == 2;
    if (fresh) fs::remove(target);
    const bool existed = fs::exists(target);
    const Bytes before = ReadWhole(target);
    const Bytes& next = before.size() == a.size() ? b : a;
    WriteInChild(target, next, std::chrono::microseconds(delays(random)));

    if (!fs::exists(target)) {
      EXPECT_FALSE(existed) << "the old file is gone";
      EXPECT_TRUE(fs::is_empty(dir_));
      continue;
    }
    const Bytes after = ReadWhole(target);
    EXPECT_TRUE(after == before || after == next) << "a file of " << after.size() << " bytes";
    // The new file is written unnamed and given a temporary name only for the moment between
    // that link and the rename over the old one; no system call renames an unnamed file over
    // another. A kill in that moment leaves the new contents, whole, under a temporary name,
    // with the old file in place: anything else left over is a fault.
    std::vector<std::string> names = Names(dir_);
    std::erase(names, "qr.png");
    ASSERT_LE(names.size(), 1u) << "stray files";
    if (!names.empty()) {
      EXPECT_TRUE(names[0].starts_with(".vantrel-") && names[0].ends_with(".tmp")) << names[0];
      EXPECT_EQ(after, before) << "the rename happened, yet " << names[0] << " is left";
      EXPECT_TRUE(ReadWhole(dir_ / names[0]) == next) << names[0] << " is not the new file whole";
      fs::remove(dir_ / names[0]);
    }
    EXPECT_TRUE(fs::exists(target));
  }
}

// A full disk: a small file system of its own in a private mount namespace.
TEST_F(ReplaceFileSafetyTest, AFullDiskIsReportedAndTheOldFileStaysWhole) {
  constexpr int kNoMount = 200, kWrongAnswer = 201;
  const fs::path small = dir_ / "small";
  fs::create_directory(small);
  for (const auto kind : {detail::TemporaryKind::Unnamed, detail::TemporaryKind::Named}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::unshare(CLONE_NEWNS) != 0 ||
          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
        ::_exit(kNoMount);
      }
      const fs::path target = small / "qr.png";
      Put(target, old_);
      const std::error_code error = detail::ReplaceFile(target.string(), Bytes(1 << 20, 'x'), kind);
      const bool right =
          error == std::errc::no_space_on_device && error.message() == "No space left on device" &&
          FileBytes(target) == old_ && Names(small) == std::vector<std::string>{"qr.png"};
      ::_exit(right ? 0 : kWrongAnswer);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoMount) GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "kind " << static_cast<int>(kind);
  }
}

// Without /proc the opened file's folder is found by realpath and the temporary file is a
// named one; links, replacing and creating still work and nothing stays behind. So also when
// the process found /proc there before it went.
TEST_F(ReplaceFileSafetyTest, WorksWithoutProc) {
  constexpr int kNoUnmount = 200, kWrongAnswer = 201;
  fs::create_directory(dir_ / "real");
  fs::create_symlink("real/qr.png", dir_ / "link");
  for (const bool foundBefore : {false, true}) {
    Put(dir_ / "real" / "qr.png", old_);
    fs::remove(dir_ / "real" / "new.png");
    if (foundBefore) {
      ASSERT_FALSE(ReplaceFile((dir_ / "before.png").string(), new_));
      fs::remove(dir_ / "before.png");
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::unshare(CLONE_NEWNS) != 0 ||
          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::umount2("/proc", MNT_DETACH) != 0 || ::access("/proc/self/fd", F_OK) == 0) {
        ::_exit(kNoUnmount);
      }
      const bool right = !ReplaceFile((dir_ / "link").string(), new_) &&
                         !ReplaceFile((dir_ / "real" / "new.png").string(), new_) &&
                         FileBytes(dir_ / "real" / "qr.png") == new_ &&
                         FileBytes(dir_ / "real" / "new.png") == new_ &&
                         Names(dir_ / "real") == std::vector<std::string>{"new.png", "qr.png"};
      ::_exit(right ? 0 : kWrongAnswer);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoUnmount) GTEST_SKIP() << "cannot hide /proc here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "found before: " << foundBefore;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  }
}

}  // namespace
}  // namespace vantrel::platform::files::testing
