/*
 * Parses hex colour text into a 32-bit value with alpha in the top byte.
 */
#include <cctype>

#include "cli/render.h"

namespace vantrel::cli {

std::optional<std::uint32_t> ParseColour(std::string_view text) {
  // Only six or eight hex digits pass. For example, "11223380" builds 0x11223380 and returns
  // 0x80112233.
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const int digit = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  // RRGGBB is opaque; RRGGBBAA moves its alpha to the top byte.
  return text.size() == 6 ? 0xFF000000u | value : (value & 0xFFu) << 24 | value >> 8;
}

}  // namespace vantrel::cli
