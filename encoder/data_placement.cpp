// Placing the codewords in the matrix: the zigzag walk over the cells the function
// patterns leave free. The walk runs once per symbol and leaves the data unmasked; every
// build then inverts the data cells under its mask a word at a time.
#include "encoder/symbol_model.h"

namespace vantrel::encoder {

void SymbolModel::placeData(std::span<const std::uint8_t> data) {
  unmasked_ = PackedMatrix(functionPatterns_, moduleCount_);
  dataCells_ = PackedMatrix(moduleCount_);
  const std::size_t dataBits = data.size() * 8;
  std::size_t k = 0;
  int inc = -1;
  int row = moduleCount_ - 1;
  for (int col = moduleCount_ - 1; col > 0; col -= 2) {
    if (col == 6) col -= 1;
    while (true) {
      const std::uint8_t* cells = functionPatterns_.data() + static_cast<std::size_t>(row) * moduleCount_;
      std::uint64_t* bits = unmasked_.row(row);
      std::uint64_t* used = dataCells_.row(row);
      for (const int c : {col, col - 1}) {
        if (cells[c] != UNSET) continue;
        const std::uint64_t at = std::uint64_t{1} << (c & 63);
        // Remainder cells past the last codeword take 0 bits.
        if (k < dataBits && ((data[k >> 3] >> (7 - (k & 7))) & 1) != 0) bits[c >> 6] |= at;
        used[c >> 6] |= at;
        ++k;
      }
      row += inc;
      if (row < 0 || moduleCount_ <= row) {
        row -= inc;
        inc = -inc;
        break;
      }
    }
  }
  dataCellCount_ = k;
}

}  // namespace vantrel::encoder
