#pragma once
// Putting new contents into a file so that no one ever sees it half-written, and only where
// opening the file for writing would be allowed.
//
// The kernel decides whether the caller may write: the target is opened as
// open(path, O_WRONLY | O_CREAT) would open it, following symbolic links (so the kernel's
// protected-symlinks and protected-regular rules apply) and checking the file's own
// permissions. The new bytes then go to a temporary file in the folder that really holds the
// opened file (the end of its links), are flushed to disk, and the temporary file is renamed
// over the target. So a link stays a link and the file it points to gets the new contents;
// a replaced file keeps its permission bits (less the set-ID bits, which writing into it
// would drop as well) and, where the caller may set them, its owner and group; a new file gets what open(2) would give it (0666 less the umask, the folder's
// default ACL and set-group-ID group).
//
// A run killed at any moment leaves the old file whole or the new file whole. The temporary
// file has no name while it is written (O_TMPFILE), so a kill leaves nothing behind; it gets
// a name only for the two system calls that rename it into place. Where the file system has
// no unnamed files, a named one (".vantrel-<16 hex digits>.tmp", always within NAME_MAX, so
// names up to 255 bytes work) is used, and a kill during the write leaves it behind.
//
// A file that may be written in a folder that may not is refused: the new file cannot be
// made beside it, and writing in place could leave it half-written. The answer is then the
// folder's reason, e.g. "Permission denied", and the file is untouched. So is another user's
// file in a sticky folder, which only its owner may replace ("Operation not permitted").
// Other hard links to a replaced file keep the old contents; extended attributes and ACLs
// of a replaced file are not carried over. Devices, pipes and
// sockets are refused too ("Not a regular file"); a folder gives "Is a directory".
//
// Safe to call from several threads; the temporary names come from one generator per process.
#include <cstdint>
#include <span>
#include <string_view>
#include <system_error>

namespace vantrel::platform::files {

// Empty on success: the file at `path` then holds exactly `bytes`. Otherwise the system's
// reason (message() reads "Permission denied", "No space left on device", "No such file or
// directory", "File name too long", ...), and the target and its folder are as they were.
// An empty path is "No such file or directory", as for open(2).
std::error_code ReplaceFile(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace vantrel::platform::files
