// Logical palettes.
#include <algorithm>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/object_table_p.h"

namespace vantrel::platform::gdi {

// Copies palNumEntries entries, which is at most 65,535 because the count is a WORD. The copy is
// made before the lock is taken, so the table is held only for the Insert.
HPALETTE CreatePalette(const LOGPALETTE* plpal) {
  if (plpal == nullptr || plpal->palVersion != kLogPaletteVersion || plpal->palNumEntries == 0) {
    return nullptr;
  }
  return Guarded<HPALETTE>(nullptr, [&] {
    Palette palette;
    palette.entries.assign(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
    ObjectTable& objects = TheObjects();
    const auto lock = objects.Lock();
    return static_cast<HPALETTE>(objects.Insert(std::move(palette)));
  });
}

// The count is clamped to the entries left from iStart: with 16 entries, iStart 10 and cEntries
// 100, it copies 6 and answers 6. An iStart at or past the end answers 0.
UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries) {
  ObjectTable& objects = TheObjects();
  const auto lock = objects.Lock();
  const Palette* palette = objects.Find<Palette>(hpal);
  if (palette == nullptr) return 0;
  const auto size = static_cast<UINT>(palette->entries.size());
  if (pPalEntries == nullptr) return size;
  if (iStart >= size) return 0;
  const UINT count = std::min(cEntries, size - iStart);
  std::copy_n(palette->entries.begin() + iStart, count, pPalEntries);
  return count;
}

}  // namespace vantrel::platform::gdi
