/*
 * Builds a symbol by finding the smallest version that fits, adding the text and choosing a mask,
 * and keeps the latest symbol in the QRCode object.
 */
#include "encoder/qr_code.h"

#include "encoder/version_search.h"

namespace vantrel::encoder {

std::string QRCode::makeCode(std::u16string_view text, double width, double height) {
  return makeCode(text, width, height, CorrectLevel::H, false);
}

std::string QRCode::makeCode(std::u16string_view text, double width, double height,
                             int correctLevel, bool eci) {
  options_.width = width;
  options_.height = height;
  options_.correctLevel = correctLevel;
  // Cleared first, so if makeSymbol throws, model() is empty rather than holding the previous
  // symbol.
  model_.reset();
  model_.emplace(makeSymbol(text, correctLevel, eci));
  return drawwww(*model_, options_.width, options_.height);
}

SymbolModel makeSymbol(std::u16string_view text) {
  return makeSymbol(text, CorrectLevel::H, false);
}

SymbolModel makeSymbol(std::u16string_view text, int correctLevel, bool eci) {
  SymbolModel model(findTypeNumber(text, correctLevel, eci), correctLevel);
  model.addData(text, eci);
  model.make();
  return model;
}

}  // namespace vantrel::encoder
