/*
 * Writes a symbol as an SVG document and reads such a document back into a module grid.
 * SvgDocument emits a background rect and one path whose subpaths are the dark modules' horizontal
 * runs, each a one-module-high rectangle shifted by the margin. ReadSvgModules finds the first
 * svg, rect and path elements by plain text search, takes the square view box as the grid's side,
 * and replays the path data into that grid. It accepts only whole-number rectangular figures and a
 * seven-character fill, the form SvgDocument writes.
 */
#include "cli/svg_document_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli/request_symbol_p.h"

namespace vantrel::cli {
namespace {

std::string Colour(std::uint32_t argb) {
  char text[8];
  // The mask drops alpha, leaving six hex digits; "#rrggbb" and its terminator fill the eight
  // bytes exactly.
  std::snprintf(text, sizeof text, "#%06x", argb & 0xFFFFFFu);
  return text;
}

// The fill and, below full alpha, its opacity.
std::string Fill(std::uint32_t argb) {
  std::string attributes = " fill=\"" + Colour(argb) + "\"";
  const std::uint32_t alpha = argb >> 24;
  if (alpha != 255) {
    char opacity[16];
    // Alpha 128 gives "0.5020"; four decimals are enough for ReadFill's rounding to give 128 back.
    std::snprintf(opacity, sizeof opacity, "%.4f", alpha / 255.0);
    attributes += std::string(" fill-opacity=\"") + opacity + "\"";
  }
  return attributes;
}

// "M x y h w v 1 h -w z" for each run of dark modules, row by row.
std::string RunsPath(const encoder::SymbolModel& model, int margin) {
  const int n = model.getModuleCount();
  std::string d;
  for (int row = 0; row < n; ++row) {
    for (int col = 0; col < n;) {
      // A margin of 0 because row and col count within the symbol; the margin is added only to the
      // written coordinates.
      if (!DarkWithin(model, 0, row, col)) {
        ++col;
        continue;
      }
      int end = col;
      while (end < n && DarkWithin(model, 0, row, end)) ++end;
      const std::string length = std::to_string(end - col);
      // A run of three dark modules at columns 3 to 5 of row 2 with margin 4 becomes "M7
      // 6h3v1h-3z".
      d += "M" + std::to_string(col + margin) + " " + std::to_string(row + margin) + "h" + length +
           "v1h-" + length + "z";
      col = end;
    }
  }
  return d;
}

// The text of the first element named `name` (from '<' to '>'), or nothing.
std::optional<std::string_view> Element(std::string_view document, std::string_view name) {
  // The space after the name makes "<svg " skip the "<?xml" declaration and any element whose name
  // only starts with `name`; it also means an element with no attributes is not found.
  const std::string open = "<" + std::string(name) + " ";
  const std::size_t start = document.find(open);
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t end = document.find('>', start);
  if (end == std::string_view::npos) return std::nullopt;
  return document.substr(start, end - start + 1);
}

std::optional<std::string_view> Attribute(std::string_view element, std::string_view name) {
  // The leading space and the "=\"" keep "fill" from matching inside "fill-opacity" or another
  // name ending in "fill".
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t start = element.find(key);
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t value = start + key.size();
  const std::size_t end = element.find('"', value);
  if (end == std::string_view::npos) return std::nullopt;
  return element.substr(value, end - value);
}

std::optional<std::uint32_t> ReadFill(std::string_view element) {
  const auto fill = Attribute(element, "fill");
  // Only the "#rrggbb" form Colour writes is accepted; shorthand or named colours give nothing.
  if (!fill || fill->size() != 7 || (*fill)[0] != '#') return std::nullopt;
  std::uint32_t rgb = 0;
  const auto [end, error] = std::from_chars(fill->data() + 1, fill->data() + 7, rgb, 16);
  if (error != std::errc() || end != fill->data() + 7) return std::nullopt;
  std::uint32_t alpha = 255;
  if (const auto opacity = Attribute(element, "fill-opacity")) {
    const double value = std::strtod(std::string(*opacity).c_str(), nullptr);
    // Written as a negation so a NaN from strtod also fails; text strtod cannot read gives 0, a
    // fully transparent fill.
    if (!(value >= 0 && value <= 1)) return std::nullopt;
    // 0.5020 * 255 is 128.01, which rounds back to the alpha Fill wrote.
    alpha = static_cast<std::uint32_t>(std::lround(value * 255));
  }
  return alpha << 24 | rgb;
}

// Reads the whole numbers of a path's data, as SvgDocument writes it.
class PathReader {
 public:
  explicit PathReader(std::string_view d) : d_(d) {}

  bool AtEnd() const { return position_ >= d_.size(); }
  // Does not check bounds; MarkFigures calls AtEnd before each command.
  char Command() { return d_[position_++]; }
  std::optional<int> Number() {
    while (position_ < d_.size() && (d_[position_] == ' ' || d_[position_] == ',')) ++position_;
    int value = 0;
    // Fails when no digit follows, for instance when a command letter comes where a number
    // belongs.
    const auto [end, error] = std::from_chars(d_.data() + position_, d_.data() + d_.size(), value);
    if (error != std::errc()) return std::nullopt;
    position_ = static_cast<std::size_t>(end - d_.data());
    return value;
  }

 private:
  std::string_view d_;
  std::size_t position_ = 0;
};

// Marks the modules inside each figure's bounding box dark; every figure SvgDocument writes
// is a rectangle on whole module coordinates.
bool MarkFigures(std::string_view d, SvgModules& modules) {
  PathReader reader(d);
  // x and y are the pen's position; left, top, right and bottom the current figure's bounding box
  // in module coordinates, right and bottom exclusive.
  int x = 0, y = 0, left = 0, top = 0, right = 0, bottom = 0;
  bool open = false;
  const auto mark = [&] {
    // A box outside the grid fails the whole read rather than being clipped.
    if (left < 0 || top < 0 || right > modules.side || bottom > modules.side) return false;
    for (int row = top; row < bottom; ++row)
      for (int col = left; col < right; ++col)
        modules.dark[static_cast<std::size_t>(row) * modules.side + col] = true;
    return true;
  };
  while (!reader.AtEnd()) {
    const char command = reader.Command();
    if (command == 'z' || command == 'Z') {
      // A close with no figure open, or a figure outside the grid, makes the document unreadable.
      if (!open || !mark()) return false;
      open = false;
      continue;
    }
    const std::optional<int> first = reader.Number();
    if (!first) return false;
    if (command == 'M') {
      const std::optional<int> second = reader.Number();
      // A move while a figure is open fails, so every figure must be closed before the next
      // begins.
      if (!second || open) return false;
      x = *first;
      y = *second;
      left = right = x;
      top = bottom = y;
      open = true;
      continue;
    }
    // Lines only after a move; SvgDocument's own form uses no commands other than M, h, v and z.
    if (!open) return false;
    switch (command) {
      case 'h': x += *first; break;
      case 'v': y += *first; break;
      case 'H': x = *first; break;
      case 'V': y = *first; break;
      default: return false;
    }
    // Tracing "M7 6h3v1h-3z": the box grows to 7..10 by 6..7, and z marks row 6, columns 7 to 9.
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  // Data ending inside an unclosed figure is refused.
  return !open;
}

}  // namespace

std::string SvgDocument(const encoder::SymbolModel& model, const SvgLayout& layout) {
  // With 21 modules and margin 4 the view box is 29 by 29.
  const int side = model.getModuleCount() + 2 * layout.margin;
  const std::string sideText = std::to_string(side);
  std::string size;
  if (layout.modulePixels) {
    // Widened to 64 bits before multiplying, so a large module size cannot overflow the product.
    const std::string pixels = std::to_string(std::int64_t{side} * *layout.modulePixels);
    size = " width=\"" + pixels + "\" height=\"" + pixels + "\"";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" viewBox=\"0 0 " + sideText +
         " " + sideText + "\"" + size + " shape-rendering=\"crispEdges\">\n" +
         "<rect width=\"" + sideText + "\" height=\"" + sideText + "\"" + Fill(layout.background) +
         "/>\n" + "<path" + Fill(layout.foreground) + " d=\"" + RunsPath(model, layout.margin) +
         "\"/>\n</svg>\n";
}

std::optional<SvgModules> ReadSvgModules(std::string_view document) {
  const auto svg = Element(document, "svg");
  const auto rect = Element(document, "rect");
  const auto path = Element(document, "path");
  if (!svg || !rect || !path) return std::nullopt;
  const auto viewBox = Attribute(*svg, "viewBox");
  // Only a view box starting at the origin is read; its two numbers follow the "0 0 ".
  if (!viewBox || !viewBox->starts_with("0 0 ")) return std::nullopt;
  PathReader box(viewBox->substr(4));
  const std::optional<int> width = box.Number();
  const std::optional<int> height = box.Number();
  // A non-square, empty or wider-than-4096 view box is refused, which also bounds the grid
  // allocated below.
  if (!width || !height || *width != *height || *width <= 0 || *width > 4096) return std::nullopt;

  SvgModules modules;
  modules.side = *width;
  // Every module starts light; only the path's figures turn modules dark.
  modules.dark.assign(static_cast<std::size_t>(*width) * *width, false);
  const auto background = ReadFill(*rect);
  const auto foreground = ReadFill(*path);
  const auto d = Attribute(*path, "d");
  if (!background || !foreground || !d || !MarkFigures(*d, modules)) return std::nullopt;
  modules.background = *background;
  modules.foreground = *foreground;
  return modules;
}

}  // namespace vantrel::cli
