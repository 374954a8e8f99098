/*
 * Keeps one symbol's build state: version and level checked at construction, queued text, and
 * cached codewords, data placement and masked matrix. prepareBuild fills those caches lazily;
 * addData drops the codewords and placement so the next build recomputes them, while function
 * patterns are built only once. make scores all eight masks and lays out the best with its real
 * format information.
 */
#include "encoder/symbol_model.h"

#include <string>

#include "encoder/entry.h"
#include "encoder/symbol_rules.h"

namespace vantrel::encoder {

SymbolModel::SymbolModel(int typeNumber, int errorCorrectLevel)
    : typeNumber_(typeNumber), errorCorrectLevel_(errorCorrectLevel) {
  // The tables have rows for versions 1 to 40 only.
  if (typeNumber < 1 || typeNumber > 40) throw EncoderError("type:" + std::to_string(typeNumber));
}

void SymbolModel::addData(std::u16string_view data, bool eci) {
  dataList_.emplace_back(data, eci);
  dataCache_.clear();
  unmasked_ = PackedMatrix();
}

bool SymbolModel::isDark(int row, int col) const {
  if (row < 0 || moduleCount_ <= row || col < 0 || moduleCount_ <= col)
    throw EncoderError(std::to_string(row) + "," + std::to_string(col));
  return modules_[row * moduleCount_ + col] == DARK;
}

void SymbolModel::makeImpl(bool test, int maskPattern) {
  // Refused before the format information is computed from it.
  if (maskPattern < 0 || maskPattern > 7)
    throw EncoderError("bad maskPattern:" + std::to_string(maskPattern));
  prepareBuild();
  applyDataMask(unmasked_, dataCells_, maskPattern, masked_);
  modules_.resize(functionPatterns_.size());
  masked_.toCells(modules_);
  if (!test) {
    // Format and version bits are written last, over the light cells the reservation left, because
    // only now is the mask known.
    setupTypeInfo(false, maskPattern);
    if (typeNumber_ >= 7) setupTypeNumber(false);
  }
}

void SymbolModel::prepareBuild() {
  if (functionPatterns_.empty()) buildFunctionPatterns();
  if (dataCache_.empty()) dataCache_ = createData(typeNumber_, errorCorrectLevel_, dataList_);
  if (unmasked_.size() == 0) placeData(dataCache_);
}

int SymbolModel::getBestMaskPattern() {
  prepareBuild();
  double minLostPoint = 0;
  int pattern = 0;
  for (int i = 0; i < 8; ++i) {
    applyDataMask(unmasked_, dataCells_, i, masked_);
    const double lostPoint = SymbolRules::getLostPoint(masked_);
    // i == 0 seeds the minimum; the strict comparison keeps the lowest index on ties.
    if (i == 0 || minLostPoint > lostPoint) {
      minLostPoint = lostPoint;
      pattern = i;
    }
  }
  return pattern;
}

void SymbolModel::make() { makeImpl(false, getBestMaskPattern()); }

}  // namespace vantrel::encoder
