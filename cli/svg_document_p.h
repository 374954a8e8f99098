#pragma once
// The symbol as an SVG document: a background square and one path of the dark modules'
// horizontal runs, on whole module coordinates with crisp edges, the quiet zone included.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoder/symbol_model.h"

namespace vantrel::cli {

struct SvgLayout {
  std::int32_t margin = 4;
  std::optional<std::int32_t> modulePixels;  // width and height in pixels when given
  std::uint32_t foreground = 0xFF000000;      // ARGB
  std::uint32_t background = 0xFFFFFFFF;
};

std::string SvgDocument(const encoder::SymbolModel& model, const SvgLayout& layout);

// What a document of SvgDocument's form shows, read back: the modules of its view box (quiet
// zone included), row-major, and the two colours. Nothing for a document of another form.
struct SvgModules {
  std::int32_t side = 0;
  std::vector<bool> dark;
  std::uint32_t foreground = 0;
  std::uint32_t background = 0;
};
std::optional<SvgModules> ReadSvgModules(std::string_view document);

}  // namespace vantrel::cli
