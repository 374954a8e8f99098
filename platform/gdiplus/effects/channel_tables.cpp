/*
 * Builds lookup tables per channel and applies them to every pixel of an ArgbImage. Each channel
 * is looked up on its own, so a table never mixes channels. ForColour starts from Identity,
 * leaving alpha unchanged.
 */
#include "platform/gdiplus/effects/channel_tables.h"

namespace vantrel::platform::gdiplus {

ChannelTables ChannelTables::Identity() {
  Table identity;
  for (int v = 0; v < 256; ++v) identity[v] = static_cast<std::uint8_t>(v);
  return {{identity, identity, identity, identity}};
}

ChannelTables ChannelTables::ForColour(const Table& table) {
  ChannelTables result = Identity();
  result.tables[Blue] = result.tables[Green] = result.tables[Red] = table;
  return result;
}

void ChannelTables::Apply(ArgbImage& image) const {
  const Table& b = tables[Blue];
  const Table& g = tables[Green];
  const Table& r = tables[Red];
  const Table& a = tables[Alpha];
  for (ARGB& pixel : image.pixels) {
    // Each byte is shifted out as an index: alpha from bits 24-31, red 16-23, green 8-15, blue
    // 0-7.
    pixel = ARGB{a[pixel >> 24]} << 24 | ARGB{r[(pixel >> 16) & 0xFF]} << 16 |
            ARGB{g[(pixel >> 8) & 0xFF]} << 8 | b[pixel & 0xFF];
  }
}

}  // namespace vantrel::platform::gdiplus
