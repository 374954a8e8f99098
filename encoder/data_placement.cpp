// Placing the codewords in the matrix: the zigzag walk over the cells the function
// patterns leave free. The walk runs once per symbol and leaves the data unmasked; every
// build then inverts the data cells under its mask a word at a time.
#include "encoder/symbol_model.h"

namespace vantrel::encoder {

void SymbolModel::placeData(std::span<const std::uint8_t> data) {
  unmasked_ = PackedMatrix(functionPatterns_, moduleCount_, DARK);
  dataCells_ = PackedMatrix(functionPatterns_, moduleCount_, UNSET);
  // The bits in placement order; remainder cells past the last codeword take 0 bits.
  std::size_t nextByte = 0;
  unsigned window = 0;
  int bitsLeft = 0;
  std::size_t placed = 0;
  int inc = -1;
  int row = moduleCount_ - 1;
  for (int col = moduleCount_ - 1; col > 0; col -= 2) {
    if (col == 6) col -= 1;
    while (true) {
      std::uint64_t* bits = unmasked_.row(row);
      const std::uint64_t* free = dataCells_.row(row);
      for (const int c : {col, col - 1}) {
        const std::uint64_t at = std::uint64_t{1} << (c & 63);
        if ((free[c >> 6] & at) == 0) continue;
        if (bitsLeft == 0) {
          window = nextByte < data.size() ? data[nextByte++] : 0;
          bitsLeft = 8;
        }
        if (((window >> --bitsLeft) & 1) != 0) bits[c >> 6] |= at;
        ++placed;
      }
      row += inc;
      if (row < 0 || moduleCount_ <= row) {
        row -= inc;
        inc = -inc;
        break;
      }
    }
  }
  dataCellCount_ = placed;
}

}  // namespace vantrel::encoder
