// The calls every kind of GDI object takes.
#include <cstring>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/object_table_p.h"

namespace vantrel::platform::gdi {
namespace {

// For a device bitmap the row width is padded to 2 bytes: a width of 10 gives (10 + 15) / 16 * 2 =
// 2 bytes at 1 bit and 40 bytes at 32 bits. A DIB section reports its real stride and its pixel
// memory instead.
BITMAP BitmapRecord(const DibBitmap& bitmap) {
  BITMAP record;
  record.bmWidth = bitmap.layout.width;
  record.bmHeight = bitmap.layout.height;
  record.bmBitsPixel = static_cast<WORD>(bitmap.layout.bitsPerPixel);
  if (bitmap.section) {
    record.bmWidthBytes = static_cast<LONG>(bitmap.layout.stride);
    record.bmBits = const_cast<std::uint8_t*>(bitmap.bits.data());
  } else {
    // A device bitmap's rows as Windows counts them: padded to 2 bytes.
    record.bmWidthBytes = (bitmap.layout.width * bitmap.layout.bitsPerPixel + 15) / 16 * 2;
  }
  return record;
}

// With out null, it answers the full size for the bitmap's kind. A DIB section given too little
// room for a DIBSECTION, but enough for a BITMAP, gets just the BITMAP.
int DescribeBitmap(const DibBitmap& bitmap, int room, void* out) {
  const int needed = bitmap.section ? int{sizeof(DIBSECTION)} : int{sizeof(BITMAP)};
  if (out == nullptr) return needed;
  if (bitmap.section && room >= int{sizeof(DIBSECTION)}) {
    DIBSECTION record;
    record.dsBm = BitmapRecord(bitmap);
    record.dsBmih = bitmap.header;
    // The masks are filled in only for 16 and 32 bits; other depths keep them zero.
    if (bitmap.layout.bitsPerPixel == 16 || bitmap.layout.bitsPerPixel == 32) {
      std::memcpy(record.dsBitfields, bitmap.layout.masks, sizeof record.dsBitfields);
    }
    std::memcpy(out, &record, sizeof record);
    return sizeof record;
  }
  if (room < int{sizeof(BITMAP)}) return 0;
  const BITMAP record = BitmapRecord(bitmap);
  std::memcpy(out, &record, sizeof record);
  return sizeof record;
}

}  // namespace

// The handle is tried as a bitmap and then as a palette. Icons and bad handles answer 0.
int GetObject(HGDIOBJ h, int c, void* pv) {
  ObjectTable& objects = TheObjects();
  const auto lock = objects.Lock();
  if (const DibBitmap* bitmap = objects.Find<DibBitmap>(h)) return DescribeBitmap(*bitmap, c, pv);
  if (const Palette* palette = objects.Find<Palette>(h)) {
    if (pv == nullptr) return sizeof(WORD);
    if (c < int{sizeof(WORD)}) return 0;
    const auto count = static_cast<WORD>(palette->entries.size());
    std::memcpy(pv, &count, sizeof count);
    return sizeof count;
  }
  return 0;
}

BOOL DeleteObject(HGDIOBJ ho) {
  ObjectTable& objects = TheObjects();
  const auto lock = objects.Lock();
  // The second Erase runs only when no bitmap was found under the handle.
  return objects.Erase<DibBitmap>(ho) || objects.Erase<Palette>(ho) ? 1 : 0;
}

}  // namespace vantrel::platform::gdi
