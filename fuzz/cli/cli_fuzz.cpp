// Random command lines and inputs for the way vantrel-cli reads them: options, sizes,
// contents (bounded, UTF-8 checked) and batch lines. Besides the sanitizers' findings it
// stops on any answer that breaks the readers' own contract.
//
// Input: byte 0 picks the part (0 options, 1 sizes, 2 content, 3 lines); the rest is that
// part's text, split at NUL bytes into arguments for the options.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/content_input.h"
#include "cli/line_reader.h"
#include "cli/options.h"
#include "cli/picture_size.h"

using namespace vantrel::cli;

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr std::array kEntries = {
    OptionEntry{"width", 'W', "WIDTH", ""}, OptionEntry{"height", 'H', "HEIGHT", ""},
    OptionEntry{"output", 'o', "FILE", ""}, OptionEntry{"format", 0, "FORMAT", ""},
    OptionEntry{"eci", 0, nullptr, ""},     OptionEntry{"verify", 0, nullptr, ""},
    OptionEntry{"help", 'h', nullptr, ""},
};

std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = text.find('\0', at);
    parts.emplace_back(text.substr(at, end - at));
    if (end == std::string_view::npos) return parts;
    at = end + 1;
  }
}

void FuzzOptions(std::string_view text) {
  const std::vector<std::string> args = Split(text);
  const ParsedOptions parsed = ParseOptions(args, kEntries);
  if (!parsed.error.empty()) return;
  for (const auto& [name, value] : parsed.values) {
    bool known = false;
    for (const OptionEntry& entry : kEntries) known = known || name == entry.longName;
    Check(known);
  }
  // Operands keep their order and are arguments as given.
  std::size_t next = 0;
  for (const std::string& operand : parsed.operands) {
    while (next < args.size() && args[next] != operand) ++next;
    Check(next < args.size());
    ++next;
  }
  // A second parse answers the same (the parser keeps no state between calls).
  const ParsedOptions again = ParseOptions(args, kEntries);
  Check(again.values == parsed.values && again.operands == parsed.operands);
}

void FuzzSizes(std::string_view text) {
  const std::vector<std::string> parts = Split(text);
  const PictureSize size =
      SizeFromOptions(parts[0], parts.size() > 1 ? std::optional(parts[1]) : std::nullopt);
  if (parts.size() == 1) Check(size.height == 256);
}

// A slow decoder, code point by code point, as the reference for the UTF-8 check.
std::optional<std::size_t> SlowFirstInvalid(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    if (length == 0 || i + length > text.size()) return i;
    std::uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return i;
      value = value << 6 | (next & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return i;
    i += length;
  }
  return std::nullopt;
}

int MemoryFile(std::string_view text) {
  const int fd = memfd_create("cli-fuzz", MFD_CLOEXEC);
  Check(fd >= 0);
  Check(write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()));
  lseek(fd, 0, SEEK_SET);
  return fd;
}

void FuzzContent(std::string_view text) {
  Check(FirstInvalidUtf8(text) == SlowFirstInvalid(text));
  if (text == "-") return;  // standard input, which the fuzzer does not give
  const ContentText content = ReadContent(std::string(text));
  Check(content.bytes.size() <= kContentReadLimit);
  Check(content.truncated == (text.size() > kContentReadLimit));
  Check(text.substr(0, content.bytes.size()) == content.bytes);
  if (!SlowFirstInvalid(text))
    Check(ContentProblem(content.bytes, content.truncated).empty() == !text.empty());

  const int fd = MemoryFile(text);
  const ContentText read = ReadBounded(fd, kContentReadLimit);
  close(fd);
  Check(read.error.empty() && read.bytes == content.bytes && read.truncated == content.truncated);
}

void FuzzLines(std::string_view text) {
  const int fd = MemoryFile(text);
  LineReader reader(fd);
  BatchLine line;
  std::string rebuilt;
  bool cut = false;
  std::size_t number = 0;
  while (reader.Next(line)) {
    Check(line.number == ++number);
    Check(line.bytes.size() <= kContentReadLimit);
    cut = cut || line.truncated || line.endless;
    rebuilt += line.bytes;
    rebuilt += '\n';
  }
  close(fd);
  Check(reader.error().empty());
  if (cut) return;
  // Without long lines the lines are the input split at its line breaks (a last piece
  // without one included), each without one CR at its end.
  std::string expected;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view piece = text.substr(at, end - at);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    expected += piece;
    expected += '\n';
    at = end + 1;
  }
  Check(rebuilt == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: FuzzOptions(text); break;
    case 1: FuzzSizes(text); break;
    case 2: FuzzContent(text); break;
    case 3: FuzzLines(text); break;
  }
  return 0;
}
