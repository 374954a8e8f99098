/*
 * Draws a symbol as terminal text in one of two styles and reads such text back into a module
 * grid. The Utf8 style packs two module rows into each line of half-block glyphs, with light
 * modules as filled halves; the Ansi style gives each module two spaces behind a background-colour
 * escape and resets colour at each line's end. ReadTerminalSymbol splits the text into
 * newline-ended lines and parses them with the same glyph table or escape strings, refusing text
 * that is not a square grid.
 */
#include "cli/terminal_symbol_p.h"

#include <array>

#include "cli/request_symbol_p.h"

namespace vantrel::cli {
namespace {

// Indexed by (upper light) * 2 + (lower light).
constexpr std::array<std::string_view, 4> kHalfBlocks = {" ", "\u2584", "\u2580", "\u2588"};
constexpr std::string_view kReset = "\x1b[0m";

std::string BackgroundEscape(std::uint32_t argb) {
  // Black and white use the basic codes; any other colour uses a 24-bit escape of its red, green
  // and blue, ignoring alpha.
  if (argb == 0xFF000000) return "\x1b[40m";
  if (argb == 0xFFFFFFFF) return "\x1b[107m";
  return "\x1b[48;2;" + std::to_string(argb >> 16 & 0xFF) + ";" + std::to_string(argb >> 8 & 0xFF) +
         ";" + std::to_string(argb & 0xFF) + "m";
}

std::string HalfBlocks(const encoder::SymbolModel& model, int margin) {
  const int side = model.getModuleCount() + 2 * margin;
  std::string text;
  // Each output line carries two module rows: the glyph's upper half is `row`, its lower half `row
  // + 1`.
  for (int row = 0; row < side; row += 2) {
    for (int col = 0; col < side; ++col) {
      const bool upper = !DarkWithin(model, margin, row, col);
      // Past the last row of an odd side the lower half counts as dark, drawn blank, which
      // ReadHalfBlocks requires.
      const bool lower = row + 1 < side && !DarkWithin(model, margin, row + 1, col);
      // Upper light and lower dark gives index 2, the upper half block; both light gives 3, the
      // full block.
      text += kHalfBlocks[upper * 2 + lower];
    }
    text += '\n';
  }
  return text;
}

std::string ColourRows(const encoder::SymbolModel& model, int margin, std::uint32_t foreground,
                       std::uint32_t background) {
  const int side = model.getModuleCount() + 2 * margin;
  // Each module is two spaces wide, both coloured by one escape.
  const std::string dark = BackgroundEscape(foreground) + "  ";
  const std::string light = BackgroundEscape(background) + "  ";
  std::string text;
  for (int row = 0; row < side; ++row) {
    for (int col = 0; col < side; ++col) text += DarkWithin(model, margin, row, col) ? dark : light;
    // Resetting before the newline keeps the last colour from running on past the line.
    text += kReset;
    text += '\n';
  }
  return text;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Text whose last line has no newline reads as no lines at all, which ReadTerminalSymbol
    // refuses.
    if (end == std::string_view::npos) return {};  // every line ends with a newline
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<TerminalModules> ReadHalfBlocks(const std::vector<std::string_view>& lines) {
  std::vector<std::vector<int>> glyphs;  // kHalfBlocks indices
  for (std::string_view line : lines) {
    glyphs.emplace_back();
    while (!line.empty()) {
      int found = -1;
      // Tries the four glyphs in table order and takes the first that starts the rest of the line.
      for (int i = 0; i < 4 && found < 0; ++i) {
        if (line.starts_with(kHalfBlocks[i])) found = i;
      }
      if (found < 0) return std::nullopt;
      glyphs.back().push_back(found);
      line.remove_prefix(kHalfBlocks[found].size());
    }
  }
  TerminalModules modules;
  // The side is the first line's glyph count; with 29 glyphs there must be 15 lines, the last
  // holding one row.
  modules.side = lines.empty() ? 0 : static_cast<int>(glyphs[0].size());
  if (static_cast<int>(lines.size()) != (modules.side + 1) / 2) return std::nullopt;
  modules.dark.assign(static_cast<std::size_t>(modules.side) * modules.side, false);
  for (int line = 0; line < static_cast<int>(glyphs.size()); ++line) {
    if (static_cast<int>(glyphs[line].size()) != modules.side) return std::nullopt;
    for (int col = 0; col < modules.side; ++col) {
      const int glyph = glyphs[line][col];
      // Bit 2 of the index means a light upper half and bit 1 a light lower half, so dark is the
      // bit clear.
      modules.dark[static_cast<std::size_t>(2 * line) * modules.side + col] = !(glyph & 2);
      if (2 * line + 1 < modules.side)
        modules.dark[static_cast<std::size_t>(2 * line + 1) * modules.side + col] = !(glyph & 1);
      else if (glyph & 1)
        return std::nullopt;  // a light half below the last row
    }
  }
  return modules;
}

std::optional<TerminalModules> ReadColourRows(const std::vector<std::string_view>& lines,
                                              std::uint32_t foreground) {
  // Modules are told apart by comparing against this exact dark escape; any other escape reads as
  // light, so the background colour is not checked.
  const std::string dark = BackgroundEscape(foreground) + "  ";
  TerminalModules modules;
  modules.side = static_cast<int>(lines.size());
  for (std::string_view line : lines) {
    if (!line.ends_with(kReset)) return std::nullopt;
    line.remove_suffix(kReset.size());
    int count = 0;
    while (!line.empty()) {
      // Each module is an escape ending in "m" followed by two spaces; anything else stops the
      // read.
      const std::size_t end = line.find("m  ");
      if (!line.starts_with("\x1b[") || end == std::string_view::npos) return std::nullopt;
      modules.dark.push_back(line.substr(0, end + 3) == dark);
      line.remove_prefix(end + 3);
      ++count;
    }
    // Each row needs as many modules as there are rows, so the grid is square.
    if (count != modules.side) return std::nullopt;
  }
  return modules;
}

}  // namespace

std::string TerminalSymbol(const encoder::SymbolModel& model, int margin, TerminalStyle style,
                           std::uint32_t foreground, std::uint32_t background) {
  return style == TerminalStyle::Utf8 ? HalfBlocks(model, margin)
                                      : ColourRows(model, margin, foreground, background);
}

std::optional<TerminalModules> ReadTerminalSymbol(std::string_view text, TerminalStyle style,
                                                  std::uint32_t foreground) {
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.empty()) return std::nullopt;
  // The style chooses the reader as TerminalSymbol chose the writer; the foreground is needed only
  // to recognise Ansi's dark modules.
  return style == TerminalStyle::Utf8 ? ReadHalfBlocks(lines) : ReadColourRows(lines, foreground);
}

}  // namespace vantrel::cli
