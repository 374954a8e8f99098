#pragma once
// A folder held open, so that a run putting many files into it finds it once rather than for
// every file. Files written through it (ReplaceFileIn) land in the folder that was opened,
// even if its name is moved or replaced meanwhile (without /proc, replacing a file there
// then fails, as its folder can no longer be found by name).
#include <string>
#include <string_view>
#include <system_error>

namespace vantrel::platform::files {

class Folder {
 public:
  Folder() = default;
  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();

  // The folder at `path`, links followed; otherwise the system's reason ("No such file or
  // directory", "Not a directory", ...) and `folder` is left as it was.
  static std::error_code Open(std::string_view path, Folder& folder);

  bool IsOpen() const { return fd_ >= 0; }
  // A descriptor that only names things (O_PATH); -1 when not open.
  int fd() const { return fd_; }
  // As given to Open, for finding a file's way again where /proc is not mounted.
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace vantrel::platform::files
