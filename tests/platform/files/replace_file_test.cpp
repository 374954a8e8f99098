// What ReplaceFile writes and where: contents, names, links, modes and the reasons it gives.
#include "platform/files/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/replace_file_p.h"
#include "tests/platform/files/file_fixture.h"

namespace vantrel::platform::files::testing {
namespace {

using detail::TemporaryKind;

// Each case runs with the unnamed temporary file and with the named fallback.
class ReplaceFileTest : public FileFixture, public ::testing::WithParamInterface<TemporaryKind> {
 protected:
  // Forwards to detail::ReplaceFile with the suite's parameter, so every TEST_P body that calls it
  // runs once with the unnamed temporary file and once with the named one.
  std::error_code Replace(const fs::path& path, const Bytes& bytes) const {
    return detail::ReplaceFile(path.string(), bytes, GetParam());
  }
  // The same for names taken relative to a held Folder; detail::ReplaceFileIn gets the temporary
  // kind as its last argument.
  std::error_code ReplaceIn(const Folder& folder, const fs::path& name, const Bytes& bytes) const {
    return detail::ReplaceFileIn(folder, name.string(), bytes, GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(BothTemporaryKinds, ReplaceFileTest,
                         ::testing::Values(TemporaryKind::Unnamed, TemporaryKind::Named),
                         [](const auto& info) {
                           // The generated name becomes the test's suffix, so a failure shows
                           // which kind of temporary file was used.
                           return info.param == TemporaryKind::Unnamed ? "Unnamed" : "Named";
                         });

// Create, then replace, then replace with no bytes: an empty Bytes must give a zero-length file,
// not an error. The final name list shows that none of the three writes left a temporary file
// behind.
TEST_P(ReplaceFileTest, CreatesAndReplacesWithExactlyTheBytes) {
  const fs::path target = dir_ / "qr.png";
  ASSERT_FALSE(Replace(target, old_));
  EXPECT_EQ(FileBytes(target), old_);
  ASSERT_FALSE(Replace(target, new_));
  EXPECT_EQ(FileBytes(target), new_);
  ASSERT_FALSE(Replace(target, {}));
  EXPECT_EQ(fs::file_size(target), 0u);
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"qr.png"});
}

TEST_P(ReplaceFileTest, RelativeNamesAreInTheWorkingFolder) {
  // The previous folder is restored before anything is asserted, because a failed ASSERT returns
  // at once and would leave the process working in dir_ for the tests that follow.
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);
  const std::error_code created = Replace("here.png", new_);
  fs::current_path(previous);
  ASSERT_FALSE(created) << created.message();
  EXPECT_EQ(FileBytes(dir_ / "here.png"), new_);
}

// A folder held open takes names relative to itself, and keeps taking them after its name is
// moved elsewhere and taken by another folder; everything else is as for a path.
TEST_P(ReplaceFileTest, AHeldFolderTakesNamesWhereverItIsNow) {
  // sub gives a nested relative name, and real lies outside held so that a link inside held can
  // point out of it.
  fs::create_directory(dir_ / "held");
  fs::create_directory(dir_ / "held" / "sub");
  fs::create_directory(dir_ / "real");
  Folder folder;
  ASSERT_FALSE(Folder::Open((dir_ / "held").string(), folder));

  ASSERT_FALSE(ReplaceIn(folder, "a.png", old_));
  // 0604 is not what a new file would get, so the check below shows that the replacement took over
  // the old file's mode.
  ASSERT_EQ(::chmod((dir_ / "held" / "a.png").c_str(), 0604), 0);
  ASSERT_FALSE(ReplaceIn(folder, "a.png", new_));
  EXPECT_EQ(FileBytes(dir_ / "held" / "a.png"), new_);
  EXPECT_EQ(Stat(dir_ / "held" / "a.png").st_mode & 07777, 0604u);
  ASSERT_FALSE(ReplaceIn(folder, "sub/b.png", new_));
  EXPECT_EQ(FileBytes(dir_ / "held" / "sub" / "b.png"), new_);
  // The relative link target is resolved from the link's own folder: the first write creates
  // real/linked.png and the second replaces it, and the link itself stays in place.
  fs::create_symlink("../real/linked.png", dir_ / "held" / "link");
  ASSERT_FALSE(ReplaceIn(folder, "link", old_));
  ASSERT_FALSE(ReplaceIn(folder, "link", new_));
  EXPECT_TRUE(fs::is_symlink(dir_ / "held" / "link"));
  EXPECT_EQ(FileBytes(dir_ / "real" / "linked.png"), new_);
  // Absolute names ignore the folder.
  ASSERT_FALSE(ReplaceIn(folder, dir_ / "absolute.png", new_));
  EXPECT_EQ(FileBytes(dir_ / "absolute.png"), new_);

  // After this the name held belongs to a new, empty folder. Writes through the Folder must still
  // land in moved, which shows that names go by the folder that was opened, not by its former
  // path.
  fs::rename(dir_ / "held", dir_ / "moved");
  fs::create_directory(dir_ / "held");
  ASSERT_FALSE(ReplaceIn(folder, "c.png", new_));
  ASSERT_FALSE(ReplaceIn(folder, "a.png", old_));
  EXPECT_EQ(FileBytes(dir_ / "moved" / "a.png"), old_);
  EXPECT_EQ(Names(dir_ / "moved"), (std::vector<std::string>{"a.png", "c.png", "link", "sub"}));
  EXPECT_EQ(Names(dir_ / "moved" / "sub"), std::vector<std::string>{"b.png"});
  EXPECT_TRUE(fs::is_empty(dir_ / "held"));
  EXPECT_EQ(Names(dir_ / "real"), std::vector<std::string>{"linked.png"});

  // An empty name, a missing subfolder, a name that is a folder and a default-constructed Folder
  // each give their own error. The unchanged listing shows that none of them left anything behind.
  EXPECT_EQ(ReplaceIn(folder, "", new_), std::errc::no_such_file_or_directory);
  EXPECT_EQ(ReplaceIn(folder, "missing/d.png", new_), std::errc::no_such_file_or_directory);
  EXPECT_EQ(ReplaceIn(folder, "sub", new_), std::errc::is_a_directory);
  EXPECT_EQ(ReplaceIn(Folder(), "d.png", new_), std::errc::bad_file_descriptor);
  EXPECT_EQ(Names(dir_ / "moved"), (std::vector<std::string>{"a.png", "c.png", "link", "sub"}));
}

TEST(FolderTest, OpensOnlyAFolderAndSaysWhyNot) {
  Folder folder;
  // Open returns an error_code that is false on success. path() gives back the path it was opened
  // with, and a move carries both the open state and the path over to the other Folder.
  EXPECT_FALSE(Folder::Open("/", folder));
  EXPECT_TRUE(folder.IsOpen());
  EXPECT_EQ(folder.path(), "/");
  Folder other;
  EXPECT_EQ(Folder::Open("/no/such/folder", other), std::errc::no_such_file_or_directory);
  EXPECT_EQ(Folder::Open("/dev/null", other), std::errc::not_a_directory);
  EXPECT_EQ(Folder::Open("", other), std::errc::no_such_file_or_directory);
  EXPECT_FALSE(other.IsOpen());
  other = std::move(folder);
  EXPECT_TRUE(other.IsOpen());
  EXPECT_EQ(other.path(), "/");
}

// Names up to NAME_MAX (255 bytes) work, although a temporary name beside them must fit too.
TEST_P(ReplaceFileTest, NamesUpToTheSystemLimitWork) {
  // 255 is the limit itself. The lengths from 240 up test names where a temporary name built
  // beside the target could overflow the limit, yet the write must still succeed.
  for (const std::size_t length : {1u, 240u, 241u, 250u, 255u}) {
    const fs::path target = dir_ / std::string(length, 'n');
    ASSERT_FALSE(Replace(target, old_)) << length;
    ASSERT_FALSE(Replace(target, new_)) << length;
    EXPECT_EQ(FileBytes(target), new_) << length;
    fs::remove(target);
  }
  // Longer, and also 255 bytes of UTF-8 (85 three-byte characters).
  std::string wide;
  // 85 characters of three bytes each make 255 bytes, so this name reaches the byte limit with far
  // fewer characters. The 256-byte name must be refused with filename_too_long.
  for (int i = 0; i < 85; ++i) wide += "码";
  ASSERT_FALSE(Replace(dir_ / wide, new_));
  EXPECT_EQ(Names(dir_), std::vector<std::string>{wide});
  EXPECT_EQ(Replace(dir_ / std::string(256, 'n'), new_), std::errc::filename_too_long);
}

TEST_P(ReplaceFileTest, FailuresSayWhyAndLeaveNothingBehind) {
  fs::create_directory(dir_ / "folder");
  Put(dir_ / "file", old_);
  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0666), 0);
  // The listing is taken after setup, so any leftover temporary file or newly created entry from
  // the failing calls makes it differ.
  const std::vector<std::string> before = Names(dir_);
  const struct {
    int line;
    std::string path;
    const char* message;
  } cases[] = {
      {__LINE__, "", "No such file or directory"},
      {__LINE__, (dir_ / "missing" / "qr.png").string(), "No such file or directory"},
      {__LINE__, (dir_ / "folder").string(), "Is a directory"},
      {__LINE__, (dir_ / "folder").string() + "/", "Is a directory"},
      {__LINE__, (dir_ / "new-folder").string() + "/", "Is a directory"},
      {__LINE__, (dir_ / "file" / "qr.png").string(), "Not a directory"},
      {__LINE__, (dir_ / "loop-a").string(), "Too many levels of symbolic links"},
      {__LINE__, (dir_ / std::string(300, 'n')).string(), "File name too long"},
      {__LINE__, (dir_ / "pipe").string(), "Not a regular file"},
      {__LINE__, "/dev/null", "Not a regular file"},
  };
  for (const auto& row : cases) {
    // The message text is compared as well as the error, so each case must report its own reason.
    // A trailing slash on a missing name counts as a folder, and the pipe and /dev/null fail as
    // not being regular files.
    const std::error_code error = Replace(row.path, new_);
    EXPECT_TRUE(error) << "line " << row.line;
    EXPECT_EQ(error.message(), row.message) << "line " << row.line;
  }
  EXPECT_EQ(Names(dir_), before);
  EXPECT_EQ(FileBytes(dir_ / "file"), old_);
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

TEST_P(ReplaceFileTest, FollowsSymbolicLinksAndKeepsThem) {
  fs::create_directory(dir_ / "real");
  const fs::path target = dir_ / "real" / "qr.png";
  Put(target, old_);
  fs::create_symlink("real/qr.png", dir_ / "relative");
  // chained is an absolute link to relative, which is itself a relative link, so two links are
  // followed; both must still be links afterwards.
  fs::create_symlink(dir_ / "relative", dir_ / "chained");

  ASSERT_FALSE(Replace(dir_ / "chained", new_));
  EXPECT_TRUE(fs::is_symlink(dir_ / "chained"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "relative"));
  EXPECT_EQ(FileBytes(target), new_);

  // A link to a file that does not exist yet makes that file.
  fs::create_symlink("real/later.png", dir_ / "dangling");
  ASSERT_FALSE(Replace(dir_ / "dangling", new_));
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
  EXPECT_EQ(FileBytes(dir_ / "real" / "later.png"), new_);
  // The temporary files lived beside the real files, and none stayed.
  EXPECT_EQ(Names(dir_ / "real"), (std::vector<std::string>{"later.png", "qr.png"}));
  // dir_ holds only these four entries, so no temporary file was made beside the links.
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"chained", "dangling", "real", "relative"}));
}

TEST_P(ReplaceFileTest, KeepsTheModeOfTheReplacedFile) {
  const fs::path target = dir_ / "shared.png";
  // 01644 carries the sticky bit, so special bits must survive the replacement as well as the
  // permission bits.
  for (const mode_t mode : {0640u, 0600u, 0755u, 0604u, 01644u}) {
    Put(target, old_);
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    ASSERT_FALSE(Replace(target, new_));
    EXPECT_EQ(Stat(target).st_mode & 07777, mode) << std::oct << mode;
  }
  // Writing into a set-user-ID file drops the bit; replacing it does too.
  ASSERT_EQ(::chmod(target.c_str(), 04755), 0);
  ASSERT_FALSE(Replace(target, new_));
  EXPECT_EQ(Stat(target).st_mode & 07777, 0755u);
}

TEST_P(ReplaceFileTest, NewFilesGetWhatOpenWouldGiveThem) {
  // A umask of 027 on creation mode 0666 gives 0640, both for a plain new file and for one made
  // through a dangling link. The umask is restored before the assertions so that a failure cannot
  // leak it into later tests.
  const mode_t mask = ::umask(027);
  const std::error_code plain = Replace(dir_ / "fresh.png", new_);
  fs::create_symlink("through-link.png", dir_ / "link");
  const std::error_code linked = Replace(dir_ / "link", new_);
  ::umask(mask);
  ASSERT_FALSE(plain);
  ASSERT_FALSE(linked);
  EXPECT_EQ(Stat(dir_ / "fresh.png").st_mode & 07777, 0640u);
  EXPECT_EQ(Stat(dir_ / "through-link.png").st_mode & 07777, 0640u);
}

TEST_P(ReplaceFileTest, RootKeepsTheOwnerOfTheReplacedFile) {
  // Only root can hand the file to nobody. The test then checks that the user, the group and the
  // mode all carry over to the new file.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const fs::path target = dir_ / "theirs.png";
  Put(target, old_);
  ASSERT_EQ(::chown(target.c_str(), kNobody, kNogroup), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_FALSE(Replace(target, new_));
  const struct stat info = Stat(target);
  EXPECT_EQ(info.st_uid, kNobody);
  EXPECT_EQ(info.st_gid, kNogroup);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(FileBytes(target), new_);
}

}  // namespace
}  // namespace vantrel::platform::files::testing
