#include "platform/files/replace_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/files/folder.h"
#include "platform/files/replace_file_p.h"
#include "platform/files/temporary_name.h"

namespace vantrel::platform::files {
namespace {

// Enough for any real contention over one name; a loop beyond it means something is wrong.
constexpr int kAttempts = 16;

class NotRegularCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "vantrel.files"; }
  std::string message(int) const override { return "Not a regular file"; }
  std::error_condition default_error_condition(int) const noexcept override {
    return std::errc::invalid_argument;
  }
};

std::error_code NotARegularFile() {
  static const NotRegularCategory category;
  return {1, category};
}

std::error_code SystemError(int code) { return {code, std::system_category()}; }
std::error_code LastError() { return SystemError(errno); }

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether an unnamed file can be linked into place through /proc/self/fd: asked once a
// process, not for every file. A link that later fails because /proc has gone asks again
// (ProcHasGone), so a stale answer costs a retry, never a file.
std::atomic<int> procLinks{0};  // 0 not asked yet, 1 yes, -1 no

bool ProcLinksWork(int fd) {
  int known = procLinks.load(std::memory_order_relaxed);
  if (known == 0) {
    known = ::access(ProcPath(fd).c_str(), F_OK) == 0 ? 1 : -1;
    procLinks.store(known, std::memory_order_relaxed);
  }
  return known > 0;
}

bool ProcHasGone(int fd) {
  if (::access(ProcPath(fd).c_str(), F_OK) == 0) return false;
  procLinks.store(-1, std::memory_order_relaxed);
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where a call's path is looked up: the working folder, or a folder held open.
struct Base {
  int fd = AT_FDCWD;
  const std::string* path = nullptr;  // the held folder's, for realpath; null for the working one
};

// A folder, opened only to name things in it (or the held one, borrowed), and one name there.
struct Place {
  Descriptor opened;
  int folder = -1;
  std::string name;
};

std::error_code OpenFolder(int base, const std::string& folder, Place& place) {
  place.opened = Descriptor(::openat(base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  place.folder = place.opened.get();
  return place.opened ? std::error_code() : LastError();
}

// Folder and last name of a path as written: "a/b" -> "a", "b"; "b" -> ".", "b" (the held
// folder itself when there is one).
std::error_code PlaceOfPath(const Base& base, const std::string& path, Place& place) {
  const auto slash = path.rfind('/');
  place.name = slash == std::string::npos ? path : path.substr(slash + 1);
  // "dir/" names a folder, which open(2) would not create as a file either.
  if (place.name.empty()) return SystemError(EISDIR);
  if (slash != std::string::npos) {
    return OpenFolder(base.fd, slash == 0 ? "/" : path.substr(0, slash), place);
  }
  // The working folder is pinned for the call, as another thread may change it.
  if (base.fd == AT_FDCWD) return OpenFolder(AT_FDCWD, ".", place);
  place.folder = base.fd;
  return {};
}

// Where the opened file really lives, from the kernel's own record of its path (the links
// already resolved); without /proc, from realpath. Either way the name found must still be
// the very file that was opened, else `raced` is set and nothing should be touched.
std::error_code PlaceOfOpenFile(int fd, const struct stat& opened, const Base& base,
                                const std::string& path, Place& place, bool& raced) {
  std::string real(PATH_MAX, '\0');
  const ssize_t length = ::readlink(ProcPath(fd).c_str(), real.data(), real.size());
  if (length > 0 && static_cast<std::size_t>(length) < real.size()) {
    real.resize(static_cast<std::size_t>(length));
  } else {
    const std::string named =
        base.path != nullptr && path.front() != '/' ? *base.path + "/" + path : path;
    const std::unique_ptr<char, decltype(&::free)> resolved(::realpath(named.c_str(), nullptr),
                                                            &::free);
    if (!resolved) return LastError();
    real = resolved.get();
  }
  if (real.empty() || real.front() != '/') {
    raced = true;
    return {};
  }
  if (const std::error_code error = PlaceOfPath(Base{}, real, place)) return error;
  struct stat named {};
  raced = ::fstatat(place.folder, place.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
          !SameFile(named, opened);
  return {};
}

std::error_code WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return LastError();
    if (written == 0) return SystemError(EIO);
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

// The new contents on their way into a folder: unnamed while written where possible, and
// removed again unless they reach their place.
class Temporary {
 public:
  Temporary(const Place& place, detail::TemporaryKind kind, mode_t mode) : place_(place) {
    if (kind == detail::TemporaryKind::Unnamed) {
      Descriptor unnamed(
          ::openat(place_.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
      if (!unnamed && !NoUnnamedFiles(errno)) {
        error_ = LastError();
        return;
      }
      // Linking it later goes through /proc; without /proc a named file is used instead.
      if (unnamed && ProcLinksWork(unnamed.get())) {
        fd_ = std::move(unnamed);
        return;
      }
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      name_ = TemporaryName();
      fd_ = Descriptor(::openat(place_.folder, name_.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
      if (fd_ || errno != EEXIST) break;
    }
    if (!fd_) {
      error_ = LastError();
      name_.clear();
    }
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    if (!name_.empty()) ::unlinkat(place_.folder, name_.c_str(), 0);
  }

  // Why the file could not be made; empty when it was.
  std::error_code error() const { return error_; }
  int fd() const { return fd_.get(); }
  // Whether the last Claim or Replace failed only because /proc went away after the unnamed
  // file was made: the whole step is then worth another try, with a named file.
  bool lostProc() const { return lostProc_; }

  // Takes the place's name when nothing holds it; EEXIST when something does.
  std::error_code Claim() {
    if (name_.empty()) return LinkUnnamed(place_.name);
    if (::renameat2(place_.folder, name_.c_str(), place_.folder, place_.name.c_str(),
                    RENAME_NOREPLACE) == 0) {
      name_.clear();
      return {};
    }
    if (errno != EINVAL) return LastError();
    // A file system without the no-replace flag: a hard link refuses an existing name too,
    // and the temporary name then goes with the destructor.
    if (::linkat(place_.folder, name_.c_str(), place_.folder, place_.name.c_str(),
                 0) != 0) {
      return LastError();
    }
    return {};
  }

  // Takes the place's name over from the file that holds it, in one rename.
  std::error_code Replace() {
    if (name_.empty()) {
      // Linked under a temporary name only now, for the moment between link and rename.
      std::error_code error;
      for (int attempt = 0; attempt < kAttempts; ++attempt) {
        error = LinkUnnamed(TemporaryName());
        if (error != std::errc::file_exists) break;
      }
      if (error) return error;
    }
    if (::renameat(place_.folder, name_.c_str(), place_.folder,
                   place_.name.c_str()) != 0) {
      return LastError();
    }
    name_.clear();
    return {};
  }

 private:
  // errno values by which openat(O_TMPFILE) says the file system cannot make unnamed files.
  static bool NoUnnamedFiles(int code) {
    return code == EOPNOTSUPP || code == EISDIR || code == EINVAL;
  }

  // Gives the unnamed file `name`; the destructor removes it again unless it is the place's.
  std::error_code LinkUnnamed(std::string name) {
    if (::linkat(AT_FDCWD, ProcPath(fd_.get()).c_str(), place_.folder, name.c_str(),
                 AT_SYMLINK_FOLLOW) != 0) {
      const std::error_code error = LastError();
      lostProc_ = error == std::errc::no_such_file_or_directory && ProcHasGone(fd_.get());
      return error;
    }
    if (name != place_.name) name_ = std::move(name);
    return {};
  }

  const Place& place_;
  Descriptor fd_;
  std::string name_;
  std::error_code error_;
  bool lostProc_ = false;
};

enum class Durability { Flushed, Cached };

// Before a rename replaces a file the new bytes must be on disk, or a system crash could
// leave an empty file where the old one was. A new name loses nothing in a crash, so it is
// spared the wait (several milliseconds a file, which a batch of many files would feel).
std::error_code Fill(Temporary& temporary, std::span<const std::uint8_t> bytes,
                     Durability durability) {
  if (const std::error_code error = WriteAll(temporary.fd(), bytes)) return error;
  if (durability == Durability::Flushed && ::fsync(temporary.fd()) != 0) return LastError();
  return {};
}

// The target's permission bits, and its owner and group where we may set them (where not,
// ours, as on a file we create). The set-ID bits go, as writing into the file drops them.
std::error_code TakeOverAttributes(int fd, const struct stat& target) {
  if (::fchown(fd, target.st_uid, target.st_gid) != 0) {
    ::fchown(fd, static_cast<uid_t>(-1), target.st_gid);
  }
  if (::fchmod(fd, target.st_mode & 01777) != 0) return LastError();
  return {};
}

// Nothing at the name: make the file there as open(O_CREAT) would, so the folder's rules
// decide. Empty when the name was taken meanwhile and the whole step should be tried again.
std::optional<std::error_code> CreateNew(const Base& base, const std::string& path,
                                         std::span<const std::uint8_t> bytes,
                                         detail::TemporaryKind kind) {
  Place place;
  if (const std::error_code error = PlaceOfPath(base, path, place)) return error;
  Temporary temporary(place, kind, 0666);
  if (temporary.error()) return temporary.error();
  if (const std::error_code error = Fill(temporary, bytes, Durability::Cached)) return error;
  const std::error_code error = temporary.Claim();
  if (error == std::errc::file_exists || temporary.lostProc()) return std::nullopt;
  return error;
}

// Something is at the name (a file, or a link to one that may not exist yet). Empty when the
// file changed under us and the whole step should be tried again.
std::optional<std::error_code> ReplaceExisting(const Base& base, const std::string& path,
                                               std::span<const std::uint8_t> bytes,
                                               detail::TemporaryKind kind) {
  struct stat before {};
  // Only "no such file" means the open below makes it; any other doubt counts as existing,
  // so a file that was there is never removed.
  const bool found = ::fstatat(base.fd, path.c_str(), &before, 0) == 0;
  const bool existed = found || errno != ENOENT;
  // A pipe would block an open for writing, and a device would be replaced by a file.
  if (found && !S_ISREG(before.st_mode) && !S_ISDIR(before.st_mode)) return NotARegularFile();

  const Descriptor target(::openat(base.fd, path.c_str(),
                                   O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!target) return LastError();
  struct stat opened {};
  if (::fstat(target.get(), &opened) != 0) return LastError();
  if (!S_ISREG(opened.st_mode)) return NotARegularFile();

  Place place;
  bool raced = false;
  if (const std::error_code error =
          PlaceOfOpenFile(target.get(), opened, base, path, place, raced)) {
    return error;
  }
  if (raced) return std::nullopt;

  Temporary temporary(place, kind, 0600);
  // The kernel has made the file a link pointed to, with the mode and group a new file gets
  // there. It goes again at once, so neither a failure nor a kill leaves an empty file.
  if (!existed) ::unlinkat(place.folder, place.name.c_str(), 0);
  if (temporary.error()) return temporary.error();
  if (const std::error_code error = TakeOverAttributes(temporary.fd(), opened)) return error;
  if (!existed) {
    if (const std::error_code error = Fill(temporary, bytes, Durability::Cached)) return error;
    const std::error_code error = temporary.Claim();
    if (error == std::errc::file_exists || temporary.lostProc()) return std::nullopt;
    return error;
  }
  if (const std::error_code error = Fill(temporary, bytes, Durability::Flushed)) return error;
  const std::error_code error = temporary.Replace();
  if (temporary.lostProc()) return std::nullopt;
  return error;
}

std::error_code ReplaceAt(const Base& base, std::string_view path,
                          std::span<const std::uint8_t> bytes, detail::TemporaryKind kind) {
  if (path.empty()) return SystemError(ENOENT);
  // A NUL would cut the name short; no file has such a name.
  if (path.find('\0') != std::string_view::npos) return SystemError(EINVAL);
  const std::string target(path);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    struct stat entry {};
    std::optional<std::error_code> outcome;
    if (::fstatat(base.fd, target.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0)
      outcome = ReplaceExisting(base, target, bytes, kind);
    else if (errno == ENOENT)
      outcome = CreateNew(base, target, bytes, kind);
    else
      return LastError();
    if (outcome) return *outcome;
  }
  return SystemError(EAGAIN);
}

}  // namespace

namespace detail {

std::error_code ReplaceFile(std::string_view path, std::span<const std::uint8_t> bytes,
                            TemporaryKind kind) {
  return ReplaceAt(Base{}, path, bytes, kind);
}

std::error_code ReplaceFileIn(const Folder& folder, std::string_view name,
                              std::span<const std::uint8_t> bytes, TemporaryKind kind) {
  if (!folder.IsOpen()) return SystemError(EBADF);
  // Absolute names ignore the folder, as with openat(2).
  return ReplaceAt(Base{folder.fd(), &folder.path()}, name, bytes, kind);
}

}  // namespace detail

std::error_code ReplaceFile(std::string_view path, std::span<const std::uint8_t> bytes) {
  return detail::ReplaceFile(path, bytes, detail::TemporaryKind::Unnamed);
}

std::error_code ReplaceFileIn(const Folder& folder, std::string_view name,
                              std::span<const std::uint8_t> bytes) {
  return detail::ReplaceFileIn(folder, name, bytes, detail::TemporaryKind::Unnamed);
}

}  // namespace vantrel::platform::files
