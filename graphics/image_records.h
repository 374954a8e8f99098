#pragma once
// The records that image operations take and give (every field 32 bits, in this order, except
// addresses, which are pointer-sized). Rectangles and points are the path records.
#include <cstdint>
#include <vector>

#include "graphics/path_records.h"

namespace vantrel::graphics {

struct SizeRecord {
  float width = 0;
  float height = 0;
};

// A property item (an EXIF or TIFF tag, a PNG chunk, a GIF delay list): the value is `length`
// bytes of `type` (1 byte, 2 ASCII, 3 short, 4 long, 5 rational, 7 undefined, ...).
struct PropertyItemRecord {
  std::int32_t id = 0;
  std::int32_t length = 0;
  std::int32_t type = 0;
  std::vector<std::uint8_t> value;
};

// A colour table: flags (1 has alpha, 2 grey scale, 4 halftone), count, ARGB entries.
struct PaletteRecord {
  std::int32_t flags = 0;
  std::int32_t count = 0;
  std::vector<std::uint32_t> entries;
};

// Locked pixels as the library describes them: the rows start at `scan0`, `stride` bytes
// apart, in `pixelFormat`. `reserved` is the library's and must come back unchanged.
struct LockedBitmapRecord {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t stride = 0;
  std::int32_t pixelFormat = 0;
  void* scan0 = nullptr;
  std::uintptr_t reserved = 0;
};

inline gp::BitmapData ToNative(const LockedBitmapRecord& r) {
  return {r.width, r.height, r.stride, r.pixelFormat, r.scan0, r.reserved};
}
inline LockedBitmapRecord FromNative(const gp::BitmapData& n) {
  return {n.Width, n.Height, n.Stride, n.PixelFormat, n.Scan0, n.Reserved};
}

}  // namespace vantrel::graphics
