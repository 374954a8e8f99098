#include "encoder/packed_matrix.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "encoder/entry.h"
#include "encoder/symbol_model.h"

namespace vantrel::encoder {
namespace {

// Every mask condition repeats after 12 rows (2, 3, 4 and 6 divide it), so 12 rows of
// each, spelled out to the widest column, cover any matrix.
constexpr int kMaskRowPeriod = 12;
constexpr int kMaxColumns = PackedMatrix::kMaxWords * 64;

constexpr bool maskCondition(int mask, int i, int j) {
  switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
  }
}

using MaskRows =
    std::array<std::array<std::array<std::uint64_t, PackedMatrix::kMaxWords>, kMaskRowPeriod>, 8>;

constexpr MaskRows makeMaskRows() {
  MaskRows rows{};
  for (int mask = 0; mask < 8; ++mask)
    for (int i = 0; i < kMaskRowPeriod; ++i)
      for (int j = 0; j < kMaxColumns; ++j)
        if (maskCondition(mask, i, j)) rows[mask][i][j / 64] |= std::uint64_t{1} << (j % 64);
  return rows;
}

constexpr MaskRows kMaskRows = makeMaskRows();

static_assert(std::endian::native == std::endian::little, "cells are read eight at a time");

static_assert(SymbolModel::DARK == 1 && SymbolModel::LIGHT == 0, "the default value is DARK");

constexpr std::uint64_t kLowBits = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// Bit i of the result: whether cells[i] is value, for eight cells at once. Eight cells are
// never split over two words, as 8 divides 64.
unsigned gatherEqual(const std::uint8_t* cells, std::uint8_t value) {
  std::uint64_t x;
  std::memcpy(&x, cells, 8);
  // A byte equals value where x ^ value is zero; the high bit of each zero byte marks it.
  const std::uint64_t y = x ^ (kLowBits * value);
  const std::uint64_t zero = ~(((y & ~kHighBits) + ~kHighBits) | y) & kHighBits;
  // Byte i's flag (now bit 0 of byte i) lands on bit 56 + i.
  return static_cast<unsigned>(((zero >> 7) * 0x0102040810204080) >> 56);
}

// Bit i of bits becomes cell i (DARK or LIGHT).
void spreadBits(std::uint64_t bits, std::uint8_t* cells) {
  // Byte i keeps bit i of bits; adding 0x7F carries it into the byte's high bit.
  const std::uint64_t picked = (bits * kLowBits) & 0x8040201008040201;
  const std::uint64_t x = (((picked + ~kHighBits) & kHighBits) >> 7) * SymbolModel::DARK;
  std::memcpy(cells, &x, 8);
}

}  // namespace

PackedMatrix::PackedMatrix(int size)
    : size_(size),
      words_((size + 63) / 64),
      bits_(static_cast<std::size_t>(size) * static_cast<std::size_t>((size + 63) / 64), 0) {}

PackedMatrix::PackedMatrix(std::span<const std::uint8_t> cells, int size, std::uint8_t value)
    : PackedMatrix(size) {
  for (int r = 0; r < size; ++r) {
    const std::uint8_t* source = cells.data() + static_cast<std::size_t>(r) * size;
    std::uint64_t* target = row(r);
    int c = 0;
    for (; c + 8 <= size; c += 8)
      target[c >> 6] |= static_cast<std::uint64_t>(gatherEqual(source + c, value)) << (c & 63);
    for (; c < size; ++c)
      target[c >> 6] |= std::uint64_t{source[c] == value} << (c & 63);
  }
}

void PackedMatrix::toCells(std::span<std::uint8_t> cells) const {
  for (int r = 0; r < size_; ++r) {
    std::uint8_t* target = cells.data() + static_cast<std::size_t>(r) * size_;
    const std::uint64_t* source = row(r);
    int c = 0;
    for (; c + 8 <= size_; c += 8) spreadBits((source[c >> 6] >> (c & 63)) & 0xFF, target + c);
    for (; c < size_; ++c)
      target[c] = static_cast<std::uint8_t>((source[c >> 6] >> (c & 63)) & 1);
  }
}

void applyDataMask(const PackedMatrix& base, const PackedMatrix& dataCells, int maskPattern,
                   PackedMatrix& out) {
  if (maskPattern < 0 || maskPattern > 7)
    throw EncoderError("bad maskPattern:" + std::to_string(maskPattern));
  if (out.size() != base.size()) out = PackedMatrix(base.size());
  const auto& maskRows = kMaskRows[static_cast<std::size_t>(maskPattern)];
  const int words = base.words();
  for (int r = 0; r < base.size(); ++r) {
    const std::uint64_t* b = base.row(r);
    const std::uint64_t* d = dataCells.row(r);
    const auto& m = maskRows[static_cast<std::size_t>(r % kMaskRowPeriod)];
    std::uint64_t* o = out.row(r);
    for (int w = 0; w < words; ++w) o[w] = b[w] ^ (d[w] & m[static_cast<std::size_t>(w)]);
  }
}

}  // namespace vantrel::encoder
