/*
 * Reads contents within a byte limit and checks them before encoding. ReadContent takes the
 * operand, or standard input for "-". TrimCutCharacter keeps a truncated end whole. ContentProblem
 * relies on FirstInvalidUtf8, which accepts a character cut off at the end of a truncated text.
 */
#include "cli/content_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/text/code_page.h"

namespace vantrel::cli {

std::u16string ToContent(std::string_view utf8) { return platform::Utf8ToUtf16(utf8); }

std::string SystemReason(int error) { return std::strerror(error); }

void TrimCutCharacter(std::string& bytes) {
  // Back over at most three continuation bytes to the lead byte they follow.
  std::size_t lead = bytes.size();
  for (int back = 0; back < 4 && lead > 0; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[--lead]);
    if ((byte & 0xC0) == 0x80) continue;
    // The lead byte gives the sequence length. For example, text ending in E2 82 (a three-byte
    // lead with only one follower) leaves 2 bytes from the lead, fewer than 3, so both are
    // dropped.
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (bytes.size() - lead < length) bytes.resize(lead);
    return;
  }
}

ContentText ReadBounded(int fd, std::size_t limit) {
  ContentText text;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) return text;
    if (count < 0) {
      if (errno == EINTR) continue;
      text.error = SystemReason(errno);
      return text;
    }
    // room never underflows, because the loop returns as soon as a read would pass the limit.
    const std::size_t room = limit - text.bytes.size();
    text.bytes.append(buffer, std::min(room, static_cast<std::size_t>(count)));
    if (static_cast<std::size_t>(count) > room) {
      text.truncated = true;
      TrimCutCharacter(text.bytes);
      return text;
    }
  }
}

ContentText ReadContent(const std::string& operand) {
  if (operand == "-") return ReadBounded(STDIN_FILENO, kContentReadLimit);
  ContentText text;
  // An operand longer than the limit is cut the same way as standard input, so both sources keep
  // the same bound.
  text.truncated = operand.size() > kContentReadLimit;
  text.bytes = operand.substr(0, kContentReadLimit);
  if (text.truncated) TrimCutCharacter(text.bytes);
  return text;
}

std::optional<std::size_t> FirstInvalidUtf8(std::string_view bytes, bool allowCutEnd) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = p[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // no overlong forms
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      return i;
    }
    for (std::size_t k = 1; k < length; ++k) {
      // A sequence running past the end is accepted for a cut text and otherwise reported at its
      // lead byte.
      if (i + k >= size) {
        if (allowCutEnd) return std::nullopt;
        return i;
      }
      const unsigned char next = p[i + k];
      if (k == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) return i;
    }
    i += length;
  }
  return std::nullopt;
}

std::string ContentProblem(std::string_view bytes, bool truncated) {
  if (bytes.empty() && !truncated) return "the content is empty: a QR code needs some text";
  if (const auto bad = FirstInvalidUtf8(bytes, truncated))
    return "the content is not valid UTF-8 (byte " + std::to_string(*bad + 1) + " of it)";
  return {};
}

}  // namespace vantrel::cli
