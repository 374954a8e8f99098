#pragma once
// The module matrix as bits: a row in up to three 64-bit words, bit c % 64 of word c / 64
// holding column c (1 dark). Bits past the last column stay 0. The mask choice and the
// penalty score work on whole words instead of cell by cell.
#include <cstdint>
#include <span>
#include <vector>

namespace vantrel::encoder {

class PackedMatrix {
 public:
  // 177 modules, the largest side, fit in three words.
  static constexpr int kMaxWords = 3;

  PackedMatrix() = default;
  // size x size light cells.
  explicit PackedMatrix(int size);
  // cells: row-major size x size; a bit is set where the cell is `value` (by default DARK).
  PackedMatrix(std::span<const std::uint8_t> cells, int size, std::uint8_t value = 1);

  int size() const { return size_; }
  int words() const { return words_; }
  std::uint64_t* row(int r) { return bits_.data() + static_cast<std::size_t>(r) * words_; }
  const std::uint64_t* row(int r) const {
    return bits_.data() + static_cast<std::size_t>(r) * words_;
  }
  void setDark(int r, int c) { row(r)[c >> 6] |= std::uint64_t{1} << (c & 63); }
  bool isDark(int r, int c) const { return ((row(r)[c >> 6] >> (c & 63)) & 1) != 0; }

  // Writes the cells row-major as SymbolModel::DARK / LIGHT; cells holds size x size.
  void toCells(std::span<std::uint8_t> cells) const;

 private:
  int size_ = 0;
  int words_ = 0;
  std::vector<std::uint64_t> bits_;
};

// out = base with the cells set in dataCells inverted where the mask condition holds. out
// takes base's size. Throws EncoderError "bad maskPattern:n" outside 0..7.
void applyDataMask(const PackedMatrix& base, const PackedMatrix& dataCells, int maskPattern,
                   PackedMatrix& out);

}  // namespace vantrel::encoder
