/*
 * Exposes the GF(256) exponent and logarithm tables, widened from bytes to int at compile time,
 * and lookups over them.
 */
#include "encoder/gf256.h"

#include <string>

#include "encoder/entry.h"

namespace vantrel::encoder {
namespace {

constexpr std::array<int, 256> widen(const std::array<std::uint8_t, 256>& bytes) {
  std::array<int, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = bytes[i];
  return table;
}

constexpr std::array<int, 256> kExp = widen(gf256::makeExp());
constexpr std::array<int, 256> kLog = widen(gf256::makeLog());

}  // namespace

const std::array<int, 256> Gf256::EXP_TABLE = kExp;
const std::array<int, 256> Gf256::LOG_TABLE = kLog;

int Gf256::glog(int n) {
  if (n < 1) throw EncoderError("glog(" + std::to_string(n) + ")");
  return kLog[n];
}

// Exponents repeat every 255, so n is brought into 0..255 by steps of 255: gexp(-1) reads index
// 254, gexp(300) reads index 45.
int Gf256::gexp(int n) {
  while (n < 0) n += 255;
  while (n >= 256) n -= 255;
  return kExp[n];
}

}  // namespace vantrel::encoder
