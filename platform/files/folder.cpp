/*
 * Owns one O_PATH directory descriptor and the path it was opened by; moves hand the descriptor
 * over and the destructor closes it. Open builds the new folder aside and puts it in place only on
 * success.
 */
#include "platform/files/folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vantrel::platform::files {

Folder::Folder(Folder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
  std::swap(fd_, other.fd_);
  std::swap(path_, other.path_);
  return *this;
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

std::error_code Folder::Open(std::string_view path, Folder& folder) {
  if (path.empty()) return {ENOENT, std::system_category()};
  std::string text(path);
  // An embedded zero would cut the path short at c_str and open some other folder.
  if (text.find('\0') != std::string::npos) return {EINVAL, std::system_category()};
  const int fd = ::open(text.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {errno, std::system_category()};
  Folder opened;
  opened.fd_ = fd;
  opened.path_ = std::move(text);
  // folder's old descriptor is swapped into opened and closed when opened goes out of scope.
  folder = std::move(opened);
  return {};
}

}  // namespace vantrel::platform::files
