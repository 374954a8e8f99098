// Icons: a mask and an optional colour bitmap, kept as copies.
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/object_table_p.h"

namespace vantrel::platform::gdi {

// The mask is required and must be a bitmap handle; the colour bitmap is optional. With a colour
// bitmap the sizes must match exactly. Without one, the mask's height must be even so that it
// splits into an AND half and an XOR half: a 32 x 64 mask passes and a 32 x 63 one is refused.
HICON CreateIconIndirect(const ICONINFO* piconinfo) {
  if (piconinfo == nullptr) return nullptr;
  return Guarded<HICON>(nullptr, [&]() -> HICON {
    ObjectTable& objects = TheObjects();
    const auto lock = objects.Lock();
    const DibBitmap* mask = objects.Find<DibBitmap>(piconinfo->hbmMask);
    if (mask == nullptr) return nullptr;
    const DibBitmap* colour = nullptr;
    if (piconinfo->hbmColor != nullptr) {
      colour = objects.Find<DibBitmap>(piconinfo->hbmColor);
      if (colour == nullptr) return nullptr;
    }
    const DibLayout& m = mask->layout;
    if (colour ? (m.width != colour->layout.width || m.height != colour->layout.height)
               : m.height % 2 != 0) {
      return nullptr;
    }
    // Both bitmaps are deep copies, so the caller may delete its own handles at once and the icon
    // is unaffected.
    Icon icon{piconinfo->fIcon, piconinfo->xHotspot, piconinfo->yHotspot, *mask, std::nullopt};
    if (colour != nullptr) icon.colour = *colour;
    return static_cast<HICON>(objects.Insert(std::move(icon)));
  });
}

// Each call makes new bitmap handles, which the caller must free with DeleteObject; calling it
// twice leaves two sets.
BOOL GetIconInfo(HICON hIcon, ICONINFO* piconinfo) {
  if (piconinfo == nullptr) return 0;
  return Guarded<BOOL>(0, [&]() -> BOOL {
    ObjectTable& objects = TheObjects();
    const auto lock = objects.Lock();
    const Icon* icon = objects.Find<Icon>(hIcon);
    if (icon == nullptr) return 0;
    // Both copied before either goes in, so running out of memory leaves no handle behind.
    DibBitmap mask = icon->mask;
    std::optional<DibBitmap> colour = icon->colour;
    ICONINFO info{icon->fIcon, icon->xHotspot, icon->yHotspot, nullptr, nullptr};
    info.hbmMask = static_cast<HBITMAP>(objects.Insert(std::move(mask)));
    if (colour) {
      try {
        info.hbmColor = static_cast<HBITMAP>(objects.Insert(std::move(*colour)));
      } catch (...) {
        // The mask is taken out again so that a failed colour insert leaves no stray handle
        // behind. The rethrow then reaches Guarded, which answers 0.
        objects.Erase<DibBitmap>(info.hbmMask);
        throw;
      }
    }
    *piconinfo = info;
    return 1;
  });
}

// Only an icon is erased. A bitmap or palette handle answers FALSE and is left in the table.
BOOL DestroyIcon(HICON hIcon) {
  ObjectTable& objects = TheObjects();
  const auto lock = objects.Lock();
  return objects.Erase<Icon>(hIcon) ? 1 : 0;
}

}  // namespace vantrel::platform::gdi
