#pragma once
// Putting new contents into a file so that no one ever sees it half-written, and only where
// opening the file for writing would be allowed.
//
// The kernel decides whether the caller may write: the target is opened as
// open(path, O_WRONLY | O_CREAT) would open it, following symbolic links (so the kernel's
// protected-symlinks and protected-regular rules apply) and checking the file's own
// permissions. The new bytes then go to a temporary file in the folder that really holds the
// opened file (the end of its links), which is renamed over the target. So a link stays a
// link and the file it points to gets the new contents. A replaced file keeps its permission
// bits (less the set-ID bits, which writing into it would drop too) and, where the caller may
// set them, its owner and group; a new file gets what open(2) would give it (0666 less the
// umask, the folder's default ACL and set-group-ID group). Other hard links to a replaced
// file keep the old contents; its extended attributes and ACL are not carried over.
//
// A run killed at any moment leaves the old file whole or the new file whole. The temporary
// file has no name while it is written (O_TMPFILE), so a kill leaves nothing behind; it gets
// a name only for the two system calls that rename it into place. Where the file system has
// no unnamed files, a named one (".vantrel-<16 hex digits>.tmp", always within NAME_MAX, so
// names up to 255 bytes work) is used, and a kill during the write leaves it behind.
// A replacing file is flushed to disk before the rename, so a system crash cannot leave an
// empty file where the old one was; a new file is not (it costs no old file, and flushing
// costs milliseconds a file).
//
// Refusals leave the target untouched and give the system's reason:
// - a file that may be written in a folder that may not: the new file has no place beside
//   it, and writing in place could leave it half-written ("Permission denied");
// - another user's file in a sticky folder, which only its owner may replace ("Operation
//   not permitted", or "Permission denied" where fs.protected_regular forbids the open);
// - a device, pipe or socket ("Not a regular file"); a folder ("Is a directory").
//
// Safe to call from several threads; the temporary names come from one generator per process.
#include <cstdint>
#include <span>
#include <string_view>
#include <system_error>

#include "platform/files/folder.h"

namespace vantrel::platform::files {

// A false (zero) error code on success: the file at `path` then holds exactly `bytes`.
// Otherwise the system's reason, and the target and its folder are as they were; message()
// reads "Permission denied", "No space left on device", "No such file or directory", "File
// name too long", ... An empty path is "No such file or directory", as for open(2).
//   if (const std::error_code error = ReplaceFile(path, png)) Fail(path + ": " + error.message());
std::error_code ReplaceFile(std::string_view path, std::span<const std::uint8_t> bytes);

// The same for `name` (a relative path) in a folder held open: the folder is not looked up
// again, which a run writing many files into one folder feels. "Bad file descriptor" when
// `folder` is not open.
std::error_code ReplaceFileIn(const Folder& folder, std::string_view name,
                              std::span<const std::uint8_t> bytes);

}  // namespace vantrel::platform::files
