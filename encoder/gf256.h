#pragma once
// GF(256) with the primitive polynomial x^8 + x^4 + x^3 + x^2 + 1, the field of QR error
// correction. The tables are computed at compile time and never change.
#include <array>
#include <cstdint>

namespace vantrel::encoder {

struct Gf256 {
  static const std::array<int, 256> EXP_TABLE;
  // LOG_TABLE[0] has no meaning; glog refuses 0.
  static const std::array<int, 256> LOG_TABLE;

  // Throws EncoderError "glog(n)" for n below 1.
  static int glog(int n);
  static int gexp(int n);
};

namespace gf256 {

constexpr std::array<std::uint8_t, 256> makeExp() {
  std::array<std::uint8_t, 256> table{};
  int value = 1;
  for (int i = 0; i < 256; ++i) {
    table[i] = static_cast<std::uint8_t>(value);
    value <<= 1;
    if (value & 0x100) value ^= 0x11D;
  }
  return table;
}

// For the hot loops: exp over 0..509, so the sum of two logs needs no reduction.
constexpr std::array<std::uint8_t, 510> makeWideExp() {
  const std::array<std::uint8_t, 256> exp = makeExp();
  std::array<std::uint8_t, 510> table{};
  for (int i = 0; i < 510; ++i) table[i] = exp[i % 255];
  return table;
}

constexpr std::array<std::uint8_t, 256> makeLog() {
  const std::array<std::uint8_t, 256> exp = makeExp();
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 255; ++i) table[exp[i]] = static_cast<std::uint8_t>(i);
  return table;
}

inline constexpr std::array<std::uint8_t, 510> kWideExp = makeWideExp();
inline constexpr std::array<std::uint8_t, 256> kLog = makeLog();

}  // namespace gf256
}  // namespace vantrel::encoder
