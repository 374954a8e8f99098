#pragma once
// The symbol as text for a terminal, quiet zone included.
//
// Utf8: two module rows a text row in half blocks, drawn for light text on a dark screen: the
// light modules (and the quiet zone) are the blocks, the dark ones are left blank, so the
// symbol reads dark on light. "█" both light, "▀" the upper, "▄" the lower, " " neither; an
// odd last row leaves the lower half blank.
// Ansi: one text row a module row, two spaces a module on a background colour escape of the
// module's colour (the basic black and bright white, or 24-bit colour for other colours);
// every row ends by resetting the colours.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/render.h"
#include "encoder/symbol_model.h"

namespace vantrel::cli {

std::string TerminalSymbol(const encoder::SymbolModel& model, int margin, TerminalStyle style,
                           std::uint32_t foreground, std::uint32_t background);

// The modules (row-major, true dark) that TerminalSymbol's text of that style shows, with its
// side; nothing for text of another form.
struct TerminalModules {
  int side = 0;
  std::vector<bool> dark;
};
std::optional<TerminalModules> ReadTerminalSymbol(std::string_view text, TerminalStyle style,
                                                  std::uint32_t foreground);

}  // namespace vantrel::cli
