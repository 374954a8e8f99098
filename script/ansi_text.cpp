#include "script/ansi_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/automation/bstr.h"
#include "platform/text/code_page.h"

namespace vantrel::script {

// The ANSI code page is UTF-8 (CP_ACP). Pure ASCII, which is what cell lists and numbers
// are, converts unit for unit; everything else goes through the code-page stand-in.
// Written as a plain reduction so that the compiler vectorises it; cell lists run to more
// than a million characters.
bool IsAscii(std::string_view text) {
  unsigned char any = 0;
  for (char c : text) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

std::u16string AnsiToWide(std::string_view text) {
  if (IsAscii(text)) return std::u16string(text.begin(), text.end());
  return platform::Utf8ToUtf16(text);
}

std::string WideToAnsi(std::u16string_view text) {
  // Short texts (group texts, numbers) are narrowed on the stack, four units a step while
  // they are ASCII, and the string is then made once at its size.
  char narrow[32];
  if (text.size() <= sizeof narrow) {
    const char16_t* units = text.data();
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
      std::uint64_t four;
      std::memcpy(&four, units + i, sizeof four);
      if (four & 0xFF80FF80FF80FF80u) return platform::Utf16ToUtf8(text);
      static_assert(std::endian::native == std::endian::little);  // low bytes first
      const auto packed = static_cast<std::uint32_t>((four & 0xFF) | ((four >> 8) & 0xFF00) |
                                                     ((four >> 16) & 0xFF0000) |
                                                     ((four >> 24) & 0xFF000000));
      std::memcpy(narrow + i, &packed, sizeof packed);
    }
    for (; i < text.size(); ++i) {
      if (units[i] >= 0x80) return platform::Utf16ToUtf8(text);
      narrow[i] = static_cast<char>(units[i]);
    }
    return std::string(narrow, text.size());
  }
  char16_t any = 0;
  for (char16_t c : text) any |= c;
  if (any >= 0x80) return platform::Utf16ToUtf8(text);
  std::string out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i]);
  return out;
}

void WideToAnsi(std::u16string_view text, std::string& out) {
  // One pass: the texts read this way are short, mostly ASCII.
  out.resize(text.size());
  char* narrow = out.data();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0x80) {
      out = platform::Utf16ToUtf8(text);
      return;
    }
    narrow[i] = static_cast<char>(text[i]);
  }
}

platform::BSTR AnsiToBstr(std::string_view text) { return AnsiToBstr(text, IsAscii(text)); }

platform::BSTR AnsiToBstr(std::string_view text, bool ascii) {
  if (!ascii) {
    const std::u16string wide = platform::Utf8ToUtf16(text);
    return platform::SysAllocStringLen(wide.data(), static_cast<platform::UINT>(wide.size()));
  }
  platform::BSTR out = platform::SysAllocStringLen(nullptr, static_cast<platform::UINT>(text.size()));
  if (out == nullptr) return nullptr;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = bytes[i];
  return out;
}

}  // namespace vantrel::script
