#pragma once
// The symbol a request asks for (its level and marking) and the bytes that symbol carries.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/render.h"
#include "encoder/symbol_model.h"

namespace vantrel::cli {

// The encoder's code of 'L', 'M', 'Q' or 'H' (either case); nothing for another letter.
std::optional<int> CorrectLevelOf(char letter);

// Why the request's content, level and marking make no symbol; empty when they do.
std::string SymbolError(const RenderRequest& request);

// The content's bytes as the request's symbol carries them: with the byte-order mark in front
// of non-ASCII text, or without it under ECI 26.
std::vector<std::uint8_t> CarriedBytes(const RenderRequest& request);

// Whether the request's symbol marks its content with an ECI designator (eci and non-ASCII).
bool CarriesEci(const RenderRequest& request);

struct RequestSymbol {
  std::optional<encoder::SymbolModel> model;
  std::string error;  // SymbolError's text when there is no model
};

RequestSymbol MakeRequestSymbol(const RenderRequest& request);

// Whether the module at (row, col) of the symbol drawn inside `margin` light modules on every
// side is dark; rows and columns count from the quiet zone's top left.
inline bool DarkWithin(const encoder::SymbolModel& model, int margin, int row, int col) {
  const int n = model.getModuleCount();
  row -= margin;
  col -= margin;
  return row >= 0 && row < n && col >= 0 && col < n &&
         model.modules()[static_cast<std::size_t>(row) * n + col] == encoder::SymbolModel::DARK;
}

}  // namespace vantrel::cli
