#include "encoder/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vantrel::encoder {
namespace {

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Below 2^53 every whole number is a double of its own, so its shortest digits are its
// exact digits; the general path would give the same text.
constexpr double kExactWholeLimit = 9007199254740992.0;

}  // namespace

std::string numberToText(double value) {
  char buffer[kMaxNumberText];
  return std::string(buffer, writeNumberText(buffer, value));
}

char* writeNumberText(char* out, double value) {
  if (std::isnan(value)) return put(out, "NaN");
  if (value == 0) return put(out, "0");
  if (value < 0) {
    *out++ = '-';
    value = -value;
  }
  if (std::isinf(value)) return put(out, "Infinity");
  if (value < kExactWholeLimit && value == std::floor(value))
    return std::to_chars(out, out + kMaxNumberText, static_cast<std::uint64_t>(value)).ptr;

  // Shortest round-trip form "d.ddde+XX"; the digits s (k of them) and n with
  // value = 0.s * 10^n are re-laid by the ECMAScript rules.
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, value,
                                  std::chars_format::scientific).ptr;
  const char* e = static_cast<const char*>(std::memchr(text, 'e', static_cast<std::size_t>(end - text)));
  char digits[20];
  int k = 0;
  digits[k++] = text[0];
  for (const char* p = text + 2; p < e; ++p) digits[k++] = *p;
  int exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
  const int n = exponent + 1;
  const std::string_view s(digits, static_cast<std::size_t>(k));

  if (k <= n && n <= 21) {
    out = put(out, s);
    std::memset(out, '0', static_cast<std::size_t>(n - k));
    return out + (n - k);
  }
  if (0 < n && n <= 21) {
    out = put(out, s.substr(0, static_cast<std::size_t>(n)));
    *out++ = '.';
    return put(out, s.substr(static_cast<std::size_t>(n)));
  }
  if (-6 < n && n <= 0) {
    out = put(out, "0.");
    std::memset(out, '0', static_cast<std::size_t>(-n));
    return put(out + -n, s);
  }
  *out++ = s[0];
  if (k > 1) {
    *out++ = '.';
    out = put(out, s.substr(1));
  }
  out = put(out, n - 1 >= 0 ? "e+" : "e-");
  return std::to_chars(out, out + 4, std::abs(n - 1)).ptr;
}

double roundHalfUp(double value) {
  // floor(value + 0.5) would round 0.49999999999999994 up; comparing the fraction does not.
  const double lower = std::floor(value);
  return value - lower >= 0.5 ? lower + 1 : lower;
}

}  // namespace vantrel::encoder
