#include "encoder/packed_matrix.h"

#include <array>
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

}  // namespace

PackedMatrix::PackedMatrix(int size)
    : size_(size),
      words_((size + 63) / 64),
      bits_(static_cast<std::size_t>(size) * static_cast<std::size_t>((size + 63) / 64), 0) {}

PackedMatrix::PackedMatrix(std::span<const std::uint8_t> cells, int size) : PackedMatrix(size) {
  for (int r = 0; r < size; ++r) {
    const std::uint8_t* source = cells.data() + static_cast<std::size_t>(r) * size;
    std::uint64_t* target = row(r);
    for (int c = 0; c < size; ++c)
      target[c >> 6] |= std::uint64_t{source[c] == SymbolModel::DARK} << (c & 63);
  }
}

void PackedMatrix::toCells(std::span<std::uint8_t> cells) const {
  for (int r = 0; r < size_; ++r) {
    std::uint8_t* target = cells.data() + static_cast<std::size_t>(r) * size_;
    const std::uint64_t* source = row(r);
    for (int c = 0; c < size_; ++c)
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
