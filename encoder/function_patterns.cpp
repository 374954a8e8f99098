// Function patterns, format and version information.
#include "encoder/symbol_model.h"
#include "encoder/symbol_rules.h"

namespace vantrel::encoder {

// Side length is 4 per version plus 17: version 1 gives 21, version 40 gives 177. The order
// matters: alignment patterns skip centres a finder already took, and timing fills only UNSET
// cells, so neither overwrites earlier patterns. Format and version areas are reserved light, and
// the copy in functionPatterns_ keeps the taken cells.
void SymbolModel::buildFunctionPatterns() {
  moduleCount_ = typeNumber_ * 4 + 17;
  modules_.assign(static_cast<std::size_t>(moduleCount_) * moduleCount_, UNSET);
  setupPositionProbePattern(0, 0);
  setupPositionProbePattern(moduleCount_ - 7, 0);
  setupPositionProbePattern(0, moduleCount_ - 7);
  setupPositionAdjustPattern();
  setupTimingPattern();
  setupTypeInfo(true, 0);
  if (typeNumber_ >= 7) setupTypeNumber(true);
  functionPatterns_ = modules_;
}

// Draws the 9x9 area around the 7x7 finder at (row, col): outer ring and 3x3 core dark, the rest
// light, including the one-module separator at offsets -1 and 7. Offsets off the matrix are
// skipped, which drops the separator along the edges.
void SymbolModel::setupPositionProbePattern(int row, int col) {
  for (int r = -1; r <= 7; ++r) {
    if (row + r <= -1 || moduleCount_ <= row + r) continue;
    for (int c = -1; c <= 7; ++c) {
      if (col + c <= -1 || moduleCount_ <= col + c) continue;
      const bool dark = (0 <= r && r <= 6 && (c == 0 || c == 6)) ||
                        (0 <= c && c <= 6 && (r == 0 || r == 6)) ||
                        (2 <= r && r <= 4 && 2 <= c && c <= 4);
      cell(row + r, col + c) = dark ? DARK : LIGHT;
    }
  }
}

void SymbolModel::setupPositionAdjustPattern() {
  const auto pos = SymbolRules::getPatternPosition(typeNumber_);
  for (const int row : pos) {
    for (const int col : pos) {
      if (cell(row, col) != UNSET) continue;
      for (int r = -2; r <= 2; ++r)
        for (int c = -2; c <= 2; ++c) {
          const bool dark = r == -2 || r == 2 || c == -2 || c == 2 || (r == 0 && c == 0);
          cell(row + r, col + c) = dark ? DARK : LIGHT;
        }
    }
  }
}

void SymbolModel::setupTimingPattern() {
  // Row and column 6 between the finders, starting at index 8; even indices are dark.
  for (int r = 8; r < moduleCount_ - 8; ++r) {
    if (cell(r, 6) == UNSET) cell(r, 6) = r % 2 == 0 ? DARK : LIGHT;
  }
  for (int c = 8; c < moduleCount_ - 8; ++c) {
    if (cell(6, c) == UNSET) cell(6, c) = c % 2 == 0 ? DARK : LIGHT;
  }
}

// Writes the 15-bit format word (level shifted over 3 bits, plus mask) twice: down column 8 and
// along row 8, each skipping index 6 for the timing line. In test mode every bit is light, which
// only reserves the cells.
void SymbolModel::setupTypeInfo(bool test, int maskPattern) {
  const int data = (errorCorrectLevel_ << 3) | maskPattern;
  const int bits = SymbolRules::getBCHTypeInfo(data);
  for (int i = 0; i < 15; ++i) {
    const std::uint8_t mod = !test && ((bits >> i) & 1) == 1 ? DARK : LIGHT;
    if (i < 6) {
      cell(i, 8) = mod;
    } else if (i < 8) {
      cell(i + 1, 8) = mod;
    } else {
      cell(moduleCount_ - 15 + i, 8) = mod;
    }
  }
  for (int i = 0; i < 15; ++i) {
    const std::uint8_t mod = !test && ((bits >> i) & 1) == 1 ? DARK : LIGHT;
    if (i < 8) {
      cell(8, moduleCount_ - 1 - i) = mod;
    } else if (i == 8) {
      cell(8, 7) = mod;
    } else {
      cell(8, 14 - i) = mod;
    }
  }
  cell(moduleCount_ - 8, 8) = test ? LIGHT : DARK;
}

// Six rows of three, mirrored: bit 4 lands at (1, n-10) and at (n-10, 1).
void SymbolModel::setupTypeNumber(bool test) {
  const int bits = SymbolRules::getBCHTypeNumber(typeNumber_);
  for (int i = 0; i < 18; ++i) {
    const std::uint8_t mod = !test && ((bits >> i) & 1) == 1 ? DARK : LIGHT;
    cell(i / 3, moduleCount_ - 11 + i % 3) = mod;
    cell(moduleCount_ - 11 + i % 3, i / 3) = mod;
  }
}

}  // namespace vantrel::encoder
