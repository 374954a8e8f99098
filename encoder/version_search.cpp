#include "encoder/version_search.h"

#include "encoder/byte_segment.h"
#include "encoder/capacity_table.h"
#include "encoder/content_bytes.h"
#include "encoder/correct_level.h"
#include "encoder/entry.h"
#include "encoder/rs_block.h"
#include "encoder/symbol_rules.h"

namespace vantrel::encoder {
namespace {

// Whether the version's data codewords hold an ECI designator (12 bits), the byte segment's
// header and `bytes` content bytes. The capacity table leaves no room for the designator.
bool holdsWithDesignator(int version, int correctLevel, std::size_t bytes) {
  std::size_t dataBits = 0;
  for (const EcBlock& block : getRSBlocks(version, correctLevel))
    dataBits += static_cast<std::size_t>(block.dataCount) * 8;
  const int countBits = SymbolRules::getLengthInBits(SegmentMode::MODE_8BIT_BYTE, version);
  const std::size_t headerBits = 12 + 4 + static_cast<std::size_t>(countBits);
  return headerBits + bytes * 8 <= dataBits;
}

}  // namespace

int findTypeNumber(std::u16string_view text, int correctLevel, bool eci) {
  const int column = levelOffset(correctLevel);
  // An unknown level has no column, so no version holds the content.
  if (column < 0) throw EncoderError("Too long data");
  const std::size_t measure = getContentLength(text, eci);
  // ByteSegment's rule: only non-ASCII text, whose bytes outnumber its units, is marked.
  const bool designator = eci && measure != text.size();
  for (int version = 1; version <= 40; ++version) {
    if (designator ? holdsWithDesignator(version, correctLevel, measure)
                   : static_cast<std::size_t>(CAPACITY_TABLE[version - 1][column]) >= measure)
      return version;
  }
  throw EncoderError("Too long data");
}

}  // namespace vantrel::encoder
