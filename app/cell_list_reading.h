#pragma once
// Generate's reading of the encoder script's cell list, "width<W>height<H>+x,y,dark|...": the
// module size from the head, then each cell through the regular-expression matcher, handed
// on as it is read. Generate paints with it; the painting benchmark reads through the same
// code so that the two cannot drift apart.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/number_text.h"
#include "app/text_cutting.h"
#include "script/regex_matcher.h"

namespace vantrel::app {

inline constexpr std::string_view kCellPattern = R"((\d+(\.\d+)?)\,(\d+(\.\d+)?)\,(\w{4,5})\|)";

struct CellArea {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool dark = false;
};

// Calls paint(const CellArea&) for every cell in order.
template <typename PaintCell>
void ReadCellList(script::RegexMatcher& matcher, std::string_view cellList, PaintCell&& paint) {
  const std::int32_t moduleWidth = TextToInteger(TextBetween(cellList, "width", "height"));
  const std::int32_t moduleHeight = TextToInteger(TextBetween(cellList, "height", "+"));
  // The matcher reads a copy of its own: a part of the list needs none.
  matcher.Match(kCellPattern, ViewAfterLast(cellList, "+"));
  const std::int32_t count = matcher.MatchCount();
  for (std::int32_t i = 1; i <= count; ++i) {
    const bool dark = matcher.SubMatchTextView(i, 5) == "true";
    const std::int32_t x = TextToInteger(matcher.SubMatchTextView(i, 1));
    const std::int32_t y = TextToInteger(matcher.SubMatchTextView(i, 3));
    paint(CellArea{x, y, moduleWidth, moduleHeight, dark});
  }
}

}  // namespace vantrel::app
