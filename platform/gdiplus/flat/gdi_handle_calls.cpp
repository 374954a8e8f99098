// Bitmaps to and from Windows handles, made and read through the GDI stand-in's own calls.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdiplus/fill/pixel_format.h"
#include "platform/gdiplus/flat/call_boundary.h"
#include "platform/gdiplus/handles/dib_import.h"
#include "platform/gdiplus/objects/bitmap_lock.h"

namespace vantrel::platform::gdiplus {
namespace {

// A BITMAPINFO with room for the largest colour table (or the three masks).
struct DibInfo {
  gdi::BITMAPINFOHEADER header;
  // The colours follow the header so that the struct can be read as a BITMAPINFO, with room for
  // 256 entries or three masks.
  gdi::RGBQUAD colours[256];

  // This relies on the header being the first member.
  gdi::BITMAPINFO* Info() { return reinterpret_cast<gdi::BITMAPINFO*>(this); }
};

// A negative height makes the rows top-down. For example, height 10 gives biHeight -10, and row 0
// is the top row.
DibInfo TopDownInfo(int width, int height, int bitsPerPixel, gdi::DWORD compression) {
  DibInfo info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = width;
  info.header.biHeight = -height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<gdi::WORD>(bitsPerPixel);
  info.header.biCompression = compression;
  return info;
}

// A bitmap's pixels as straight ARGB for as long as this lives.
class ArgbReading {
 public:
  explicit ArgbReading(Bitmap& bitmap) : bitmap_(bitmap) {
    // Status records whether the lock took. Width, Height and At are valid only when it is Ok.
    status_ = LockBitmap(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, data_);
  }
  ~ArgbReading() {
    // Only a lock that succeeded is released.
    if (status_ == Ok) UnlockBitmap(bitmap_, data_);
  }
  ArgbReading(const ArgbReading&) = delete;
  ArgbReading& operator=(const ArgbReading&) = delete;

  GpStatus Status() const { return status_; }
  int Width() const { return static_cast<int>(data_.Width); }
  int Height() const { return static_cast<int>(data_.Height); }
  // There is no bounds check, so x and y must lie within Width() and Height(). For example, with a
  // stride of 40, (3, 2) reads at byte 80 + 12 = 92.
  ARGB At(int x, int y) const {
    ARGB colour;
    std::memcpy(&colour,
                static_cast<const std::uint8_t*>(data_.Scan0) +
                    static_cast<std::ptrdiff_t>(y) * data_.Stride + 4 * static_cast<std::ptrdiff_t>(x),
                4);
    return colour;
  }

 private:
  Bitmap& bitmap_;
  BitmapData data_;
  GpStatus status_;
};

// Deletes the bitmaps GetIconInfo handed out, and any made on the way.
struct GdiBitmaps {
  std::vector<HBITMAP> owned;
  ~GdiBitmaps() {
    // Null entries are skipped, since an icon may come without a colour bitmap.
    for (HBITMAP bitmap : owned) {
      if (bitmap != nullptr) gdi::DeleteObject(bitmap);
    }
  }
};

// A bitmap's rows as 32-bit pixels, top row first; empty for a bad handle.
std::vector<gdi::DWORD> Rows32(HBITMAP handle, const gdi::BITMAP& record) {
  // The buffer holds one DWORD per pixel. For example, 16 by 16 gives 256 entries, and they are
  // read top-down as 32-bit pixels.
  std::vector<gdi::DWORD> rows(static_cast<std::size_t>(record.bmWidth) * record.bmHeight);
  DibInfo info = TopDownInfo(record.bmWidth, record.bmHeight, 32, gdi::BI_RGB);
  // GetDIBits returns the number of rows copied, and anything short of the full height empties the
  // result.
  if (gdi::GetDIBits(nullptr, handle, 0, static_cast<UINT>(record.bmHeight), rows.data(),
                     info.Info(), gdi::DIB_RGB_COLORS) != record.bmHeight) {
    rows.clear();
  }
  return rows;
}

bool Describe(HBITMAP handle, gdi::BITMAP& record) {
  // The call succeeds only when GetObject fills the whole BITMAP record.
  return gdi::GetObject(handle, sizeof record, &record) == int{sizeof record};
}

GpStatus Publish(HandleTable& objects, std::unique_ptr<Bitmap> made, GpBitmap** bitmap) {
  *bitmap = AsHandle<GpBitmap>(objects.Insert(std::move(made)));
  return Ok;
}

// The entries of a palette handle as a colour table; nothing for a bad handle.
std::optional<std::vector<gdi::RGBQUAD>> PaletteTable(HPALETTE palette) {
  // A first call with a null buffer asks for the entry count. A count of zero means there is no
  // usable palette.
  const UINT count = gdi::GetPaletteEntries(palette, 0, 0, nullptr);
  if (count == 0) return std::nullopt;
  std::vector<gdi::PALETTEENTRY> entries(count);
  if (gdi::GetPaletteEntries(palette, 0, count, entries.data()) != count) return std::nullopt;
  std::vector<gdi::RGBQUAD> table;
  table.reserve(count);
  for (const gdi::PALETTEENTRY& entry : entries) {
    // RGBQUAD order is blue, green, red, then a reserved 0; the entry's flags are dropped.
    table.push_back({entry.peBlue, entry.peGreen, entry.peRed, 0});
  }
  return table;
}

}  // namespace

GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE hpal, GpBitmap** bitmap) {
  return Call([&](HandleTable& objects) -> GpStatus {
    if (bitmap == nullptr) return InvalidParameter;
    *bitmap = nullptr;
    gdi::BITMAP record;
    if (!Describe(hbm, record)) return InvalidParameter;
    gdi::DIBSECTION section;
    // A GetObject that fills a DIBSECTION shows a DIB section, whose compression is kept. A plain
    // device bitmap is read as BI_RGB.
    const bool isSection = gdi::GetObject(hbm, sizeof section, &section) == int{sizeof section};
    const gdi::DWORD compression = isSection ? section.dsBmih.biCompression : gdi::BI_RGB;
    // Read in its own format: the rows, and the colour table or masks beside them.
    DibInfo info = TopDownInfo(record.bmWidth, record.bmHeight, record.bmBitsPixel, compression);
    // For bitfields, the three masks go where the colour table would sit, so that ReadDibLayout
    // finds them.
    if (compression == gdi::BI_BITFIELDS) {
      std::memcpy(info.colours, section.dsBitfields, sizeof section.dsBitfields);
    }
    const auto layout = gdi::ReadDibLayout(*info.Info());
    if (!layout) return InvalidParameter;
    std::vector<std::uint8_t> rows(layout->ImageBytes());
    if (gdi::GetDIBits(nullptr, hbm, 0, static_cast<UINT>(layout->height), rows.data(),
                       info.Info(), gdi::DIB_RGB_COLORS) != layout->height) {
      return InvalidParameter;
    }
    // The table starts from what GetDIBits wrote beside the rows.
    std::vector<gdi::RGBQUAD> table(info.colours, info.colours + layout->FullTableEntries());
    if (hpal != nullptr) {
      auto given = PaletteTable(hpal);
      if (!given) return InvalidParameter;
      // A supplied palette replaces that table. It is resized to the full table, so a short
      // palette is padded with zeroed entries and a long one is cut.
      given->resize(layout->FullTableEntries());
      table = std::move(*given);
    }
    return Publish(objects, BitmapFromDib(*layout, rows.data(), table), bitmap);
  });
}

GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* handle, HBITMAP* hbmReturn, ARGB background) {
  return Call([&](HandleTable& objects) -> GpStatus {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(handle));
    if (bitmap == nullptr || hbmReturn == nullptr) return InvalidParameter;
    *hbmReturn = nullptr;
    const ArgbReading pixels(*bitmap);
    if (pixels.Status() != Ok) return pixels.Status();
    DibInfo info = TopDownInfo(pixels.Width(), pixels.Height(), 32, gdi::BI_RGB);
    void* bits = nullptr;
    HBITMAP made = gdi::CreateDIBSection(nullptr, info.Info(), gdi::DIB_RGB_COLORS, &bits,
                                         nullptr, 0);
    // On failure, ArgbReading's destructor still unlocks the bitmap.
    if (made == nullptr) return OutOfMemory;
    // Each pixel is composited over the background, and the composite's 4 bytes are written. With
    // an opaque background every result is opaque.
    const Premultiplied under = Premultiply(background);
    auto* out = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < pixels.Height(); ++y) {
      for (int x = 0; x < pixels.Width(); ++x) {
        const Premultiplied pixel =
            CompositeOver(under, Premultiply(pixels.At(x, y)), kFullCoverage);
        std::memcpy(out, &pixel, 4);
        out += 4;
      }
    }
    *hbmReturn = made;
    return Ok;
  });
}

GpStatus GdipCreateBitmapFromHICON(HICON hicon, GpBitmap** bitmap) {
  return Call([&](HandleTable& objects) -> GpStatus {
    if (bitmap == nullptr) return InvalidParameter;
    *bitmap = nullptr;
    gdi::ICONINFO icon;
    if (!gdi::GetIconInfo(hicon, &icon)) return InvalidParameter;
    // Both bitmaps handed out by GetIconInfo are deleted at every return below.
    const GdiBitmaps copies{{icon.hbmMask, icon.hbmColor}};
    gdi::BITMAP maskRecord;
    if (!Describe(icon.hbmMask, maskRecord)) return InvalidParameter;
    const std::vector<gdi::DWORD> mask = Rows32(icon.hbmMask, maskRecord);
    const int width = maskRecord.bmWidth;
    // Without a colour bitmap, the mask holds the AND half above the XOR half. A 32 by 64 mask
    // therefore gives a 32 by 32 image.
    const int height = icon.hbmColor ? maskRecord.bmHeight : maskRecord.bmHeight / 2;
    std::vector<gdi::DWORD> colour;
    bool alpha = false;
    if (icon.hbmColor != nullptr) {
      gdi::BITMAP colourRecord;
      if (!Describe(icon.hbmColor, colourRecord)) return InvalidParameter;
      colour = Rows32(icon.hbmColor, colourRecord);
      if (colour.empty()) return InvalidParameter;
      // Colours are taken as ARGB only when the colour bitmap is 32-bit and some pixel has a
      // non-zero top byte. Otherwise the mask decides the alpha.
      alpha = colourRecord.bmBitsPixel == 32 &&
              std::any_of(colour.begin(), colour.end(), [](gdi::DWORD p) { return p >> 24 != 0; });
    }
    // This check comes after the colour read, and copies still frees both handles.
    if (mask.empty()) return InvalidParameter;
    auto made = std::make_unique<Bitmap>(width, height, StoredFormat::Argb32);
    const PixelView& view = made->Pixels();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * width + x;
        const bool shows = (mask[at] & 0xFFFFFF) == 0;  // AND bit 0: the icon covers
        ARGB argb;
        if (alpha) {
          argb = colour[at];
        } else if (!shows) {
          argb = 0;  // the background shows (inverted where XOR is set: not an ARGB colour)
        } else if (!colour.empty()) {
          // A covered pixel takes its colour from the colour bitmap, made fully opaque.
          argb = 0xFF000000u | (colour[at] & 0xFFFFFF);
        } else {
          // A monochrome icon takes the XOR bit from the lower half: set gives opaque white, clear
          // gives opaque black.
          const std::size_t xorAt = static_cast<std::size_t>(y + height) * width + x;
          argb = (mask[xorAt] & 0xFFFFFF) != 0 ? 0xFFFFFFFFu : 0xFF000000u;
        }
        view.Write(x, y, argb);
      }
    }
    return Publish(objects, std::move(made), bitmap);
  });
}

GpStatus GdipCreateHICONFromBitmap(GpBitmap* handle, HICON* hbmReturn) {
  return Call([&](HandleTable& objects) -> GpStatus {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(handle));
    if (bitmap == nullptr || hbmReturn == nullptr) return InvalidParameter;
    *hbmReturn = nullptr;
    const ArgbReading pixels(*bitmap);
    if (pixels.Status() != Ok) return pixels.Status();
    const int width = pixels.Width();
    const int height = pixels.Height();
    DibInfo info = TopDownInfo(width, height, 32, gdi::BI_RGB);
    void* bits = nullptr;
    GdiBitmaps made;
    made.owned.push_back(
        gdi::CreateDIBSection(nullptr, info.Info(), gdi::DIB_RGB_COLORS, &bits, nullptr, 0));
    // If the colour bitmap cannot be made, the call fails before any mask work.
    if (made.owned.back() == nullptr) return OutOfMemory;
    // The mask as a monochrome device bitmap: rows padded to 2 bytes, 1 where alpha is 0.
    const std::size_t maskRow = (static_cast<std::size_t>(width) + 15) / 16 * 2;
    // For example, a width of 20 gives (20 + 15) / 16 * 2 = 4 bytes per mask row.
    std::vector<std::uint8_t> maskBits(maskRow * height, 0);
    auto* out = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        ARGB argb = pixels.At(x, y);
        if (argb >> 24 == 0) {
          argb = 0;  // black under a set mask bit leaves the background as it is
          // Bits run from the high bit down. For example, x = 10 sets 0x20 in byte 1 of the row.
          maskBits[y * maskRow + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        std::memcpy(out, &argb, 4);
        out += 4;
      }
    }
    // This makes one plane at one bit per pixel from the padded mask rows.
    made.owned.push_back(gdi::CreateBitmap(width, height, 1, 1, maskBits.data()));
    if (made.owned.back() == nullptr) return OutOfMemory;
    // The icon flag is 1 with a hotspot of 0, 0; owned[1] is the mask and owned[0] the colour
    // bitmap. Both are deleted when made goes out of scope.
    const gdi::ICONINFO icon{1, 0, 0, made.owned[1], made.owned[0]};
    HICON result = gdi::CreateIconIndirect(&icon);
    if (result == nullptr) return OutOfMemory;
    *hbmReturn = result;
    return Ok;
  });
}

GpStatus GdipCreateBitmapFromGdiDib(const BITMAPINFO* gdiBitmapInfo, void* gdiBitmapData,
                                    GpBitmap** bitmap) {
  return Call([&](HandleTable& objects) -> GpStatus {
    if (bitmap == nullptr) return InvalidParameter;
    *bitmap = nullptr;
    if (gdiBitmapInfo == nullptr || gdiBitmapData == nullptr) return InvalidParameter;
    const auto layout = gdi::ReadDibLayout(*gdiBitmapInfo);
    if (!layout) return InvalidParameter;
    // The caller's colour table is read at tableOffset from the start of the info. Its given
    // entries are then padded with zeroes up to the full table.
    const auto* given = reinterpret_cast<const gdi::RGBQUAD*>(
        reinterpret_cast<const std::uint8_t*>(gdiBitmapInfo) + layout->tableOffset);
    std::vector<gdi::RGBQUAD> table(given, given + layout->tableEntries);
    table.resize(layout->FullTableEntries());
    return Publish(objects,
                   BitmapFromDib(*layout, static_cast<const std::uint8_t*>(gdiBitmapData), table),
                   bitmap);
  });
}

// Our modules are ELF files and carry no Windows resources, so no named bitmap is ever found:
// the call answers Win32Error, the status of a failed system call, whatever the name.
GpStatus GdipCreateBitmapFromResource(HINSTANCE, const WCHAR* lpBitmapName, GpBitmap** bitmap) {
  return Call([&](HandleTable&) -> GpStatus {
    if (bitmap == nullptr) return InvalidParameter;
    *bitmap = nullptr;
    // Once both pointers are present, the answer is the same whatever the name.
    if (lpBitmapName == nullptr) return InvalidParameter;
    return Win32Error;
  });
}

}  // namespace vantrel::platform::gdiplus
