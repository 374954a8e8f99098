#pragma once
// Reading contents with bounded memory, and the checks every content passes before it is
// encoded. A QR symbol holds at most 2,953 bytes (level L; 1,273 at the default level H), so
// reading stops once a content is longer than kContentReadLimit: it is surely too long, and
// the part kept is still too long for every level, so the encoder says so as for any other
// content beyond its capacity.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::cli {

inline constexpr std::size_t kContentReadLimit = 4000;

struct ContentText {
  std::string bytes;       // at most kContentReadLimit bytes
  bool truncated = false;  // the content went on beyond them
  std::string error;       // why it could not be read; empty when it was
};

// Drops a character cut short at the end of a truncated text, so that what is kept is UTF-8.
void TrimCutCharacter(std::string& bytes);

// The TEXT operand as given, or for "-" standard input up to its end or the limit.
ContentText ReadContent(const std::string& operand);

// At most `limit` bytes from the file descriptor, to its end. Sets error (with the system's
// reason) when a read fails: a folder, /proc/self/mem, a closed descriptor.
ContentText ReadBounded(int fd, std::size_t limit);

// Why a content cannot be encoded before the encoder is asked: empty (as the window refuses
// it) or not UTF-8. Empty when it can go on. A truncated content may end in the middle of a
// character; what was kept of it is all that is checked.
std::string ContentProblem(std::string_view bytes, bool truncated = false);

// The byte offset of the first byte that does not belong to a well-formed UTF-8 sequence
// (overlong forms, surrogates and values above U+10FFFF are not); nothing when all do.
// With `allowCutEnd` a sequence cut short by the end of the text counts as well-formed.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view bytes, bool allowCutEnd = false);

// UTF-8 (our ANSI code page) to the UTF-16 code units the encoder takes.
std::u16string ToContent(std::string_view utf8);

// The system's reason for errno `error` ("Is a directory").
std::string SystemReason(int error);

}  // namespace vantrel::cli
