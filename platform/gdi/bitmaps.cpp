// Making bitmaps and reading their rows.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/object_table_p.h"

namespace vantrel::platform::gdi {
namespace {

HBITMAP AsBitmap(void* handle) { return static_cast<HBITMAP>(handle); }

DibBitmap MakeDib(const DibLayout& layout, const BITMAPINFOHEADER& header) {
  DibBitmap bitmap;
  bitmap.layout = layout;
  bitmap.header = header;
  // The stored header is always the plain 40-byte form; the masks of a BI_BITFIELDS or longer
  // header live in the layout instead.
  bitmap.header.biSize = 40;
  bitmap.header.biSizeImage = static_cast<DWORD>(layout.ImageBytes());
  // Indexed formats get a full, zeroed table: an 8-bit DIB whose caller gives 16 entries still has
  // 256, the last 240 black. Formats of 16 bits and up get none.
  bitmap.colours.resize(layout.FullTableEntries());
  bitmap.bits.assign(layout.ImageBytes(), 0);
  return bitmap;
}

BITMAPINFOHEADER HeaderOf(int width, int height, int bitsPerPixel) {
  BITMAPINFOHEADER header;
  header.biWidth = width;
  // A negative height means rows are stored top-down, so row 0 of a caller's bits is the top one.
  header.biHeight = -height;
  header.biBitCount = static_cast<WORD>(bitsPerPixel);
  return header;
}

// The layout the caller's header asks GetDIBits for: the bitmap's own format, or 32 bits
// converted. Nothing for anything else.
std::optional<DibLayout> RequestedLayout(const DibBitmap& bitmap, const BITMAPINFO& info,
                                         bool& converted) {
  const BITMAPINFOHEADER& asked = info.bmiHeader;
  const DibLayout& own = bitmap.layout;
  const LONG rows = asked.biHeight < 0 ? -asked.biHeight : asked.biHeight;
  if (asked.biWidth != own.width || rows != own.height) return std::nullopt;
  // Anything but the bitmap's own format counts as a conversion, and the only conversion offered
  // is to 32-bit BI_RGB.
  converted = !(asked.biBitCount == own.bitsPerPixel && asked.biCompression == own.compression);
  if (converted && !(asked.biBitCount == 32 && asked.biCompression == BI_RGB)) return std::nullopt;
  DibLayout layout = own;
  layout.topDown = asked.biHeight < 0;
  if (converted) {
    layout.bitsPerPixel = 32;
    layout.compression = BI_RGB;
    // A converted row has its own stride: 100 pixels take 100 bytes at 8 bits but 400 at 32.
    layout.stride = DibStride(own.width, 32);
  }
  return layout;
}

}  // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD) {
  // This is cleared first, so the caller sees null on every early return.
  if (ppvBits != nullptr) *ppvBits = nullptr;
  if (pbmi == nullptr || usage != DIB_RGB_COLORS || hSection != nullptr) return nullptr;
  const auto layout = ReadDibLayout(*pbmi);
  if (!layout) return nullptr;
  return Guarded<HBITMAP>(nullptr, [&] {
    DibBitmap bitmap = MakeDib(*layout, pbmi->bmiHeader);
    bitmap.section = true;
    if (layout->tableEntries > 0) {
      // Only the entries the caller's BITMAPINFO holds are copied; the rest of the table stays
      // black.
      std::memcpy(static_cast<void*>(bitmap.colours.data()),
                  reinterpret_cast<const std::uint8_t*>(pbmi) + layout->tableOffset,
                  layout->tableEntries * sizeof(RGBQUAD));
    }
    ObjectTable& objects = TheObjects();
    const auto lock = objects.Lock();
    void* handle = objects.Insert(std::move(bitmap));
    // The pointer must come from the stored bitmap, because the local one's bits were moved into
    // the table.
    if (ppvBits != nullptr) *ppvBits = objects.Find<DibBitmap>(handle)->bits.data();
    return AsBitmap(handle);
  });
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  if (nWidth < 1 || nHeight < 1 || nWidth > kMaxDibSide || nHeight > kMaxDibSide ||
      std::int64_t{nWidth} * nHeight > kMaxDibPixels || nPlanes != 1 || nBitCount == 0 ||
      nBitCount > 32) {
    return nullptr;
  }
  const bool monochrome = nBitCount == 1;
  // Bit counts 2 and 3 are refused, and every other count from 4 up is kept as 32 bits.
  if (!monochrome && nBitCount < 4) return nullptr;
  // Initial bits are taken only where they are stored as given, at 1 or 32 bits.
  if (lpBits != nullptr && !monochrome && nBitCount != 32) return nullptr;
  const BITMAPINFOHEADER header = HeaderOf(nWidth, nHeight, monochrome ? 1 : 32);
  BITMAPINFO info{header, {}};
  const auto layout = ReadDibLayout(info);
  if (!layout) return nullptr;
  return Guarded<HBITMAP>(nullptr, [&] {
    DibBitmap bitmap = MakeDib(*layout, header);
    // Entry 0 stays black, so 0 bits read black and 1 bits white.
    if (monochrome) bitmap.colours[1] = {0xFF, 0xFF, 0xFF, 0};
    if (lpBits != nullptr) {
      // A device bitmap's rows are padded to 2 bytes, a DIB's to 4.
      const std::size_t rowBytes = (static_cast<std::size_t>(nWidth) * layout->bitsPerPixel + 15) / 16 * 2;
      const auto* from = static_cast<const std::uint8_t*>(lpBits);
      for (int y = 0; y < nHeight; ++y) {
        std::memcpy(bitmap.bits.data() + layout->RowOffset(y), from + rowBytes * y,
                    std::min(rowBytes, layout->stride));
      }
    }
    ObjectTable& objects = TheObjects();
    const auto lock = objects.Lock();
    return AsBitmap(objects.Insert(std::move(bitmap)));
  });
}

int GetDIBits(HDC, HBITMAP hbm, UINT start, UINT cLines, void* lpvBits, BITMAPINFO* lpbmi,
              UINT usage) {
  if (lpbmi == nullptr || usage != DIB_RGB_COLORS || lpbmi->bmiHeader.biSize < 40) return 0;
  return Guarded(0, [&] {
    ObjectTable& objects = TheObjects();
    const auto lock = objects.Lock();
    const DibBitmap* bitmap = objects.Find<DibBitmap>(hbm);
    if (bitmap == nullptr) return 0;
    BITMAPINFOHEADER& header = lpbmi->bmiHeader;
    const DibLayout& own = bitmap->layout;
    // A zero bit count asks only for the format: the header gets a positive (bottom-up) height and
    // no bits are copied.
    if (header.biBitCount == 0) {
      header.biWidth = own.width;
      header.biHeight = own.height;
      header.biPlanes = 1;
      header.biBitCount = static_cast<WORD>(own.bitsPerPixel);
      header.biCompression = own.compression;
      header.biSizeImage = static_cast<DWORD>(own.ImageBytes());
      header.biClrUsed = 0;
      return own.height;
    }
    bool converted = false;
    const auto asked = RequestedLayout(*bitmap, *lpbmi, converted);
    if (!asked) return 0;
    header.biSizeImage = static_cast<DWORD>(asked->ImageBytes());
    auto* info = reinterpret_cast<std::uint8_t*>(lpbmi);
    // The masks go right after a 40-byte header, where a longer header keeps its own mask fields.
    if (!converted && own.compression == BI_BITFIELDS) std::memcpy(info + 40, own.masks, 12);
    if (!converted && !bitmap->colours.empty()) {
      // The table goes after the caller's header, so its buffer must hold every entry the bitmap
      // has.
      std::memcpy(info + header.biSize, bitmap->colours.data(),
                  bitmap->colours.size() * sizeof(RGBQUAD));
    }
    if (lpvBits == nullptr) return own.height;
    if (start >= static_cast<UINT>(own.height)) return 0;
    // The count is clamped to the rows left: with height 100, start 90 and 20 lines asked, 10 are
    // read.
    const int lines = static_cast<int>(std::min<UINT>(cLines, own.height - start));
    auto* out = static_cast<std::uint8_t*>(lpvBits);
    for (int line = 0; line < lines; ++line) {
      // Rows the caller numbers in its own order; y counts from the top.
      const int stored = static_cast<int>(start) + line;
      const int y = asked->topDown ? stored : own.height - 1 - stored;
      const std::uint8_t* from = bitmap->bits.data() + own.RowOffset(y);
      std::uint8_t* to = out + static_cast<std::size_t>(line) * asked->stride;
      if (!converted) {
        // The format is the same, so own.stride equals the asked stride.
        std::memcpy(to, from, own.stride);
        continue;
      }
      for (int x = 0; x < own.width; ++x) {
        const DWORD pixel = ReadDibPixel(own, from, x, bitmap->colours);
        std::memcpy(to + 4 * static_cast<std::size_t>(x), &pixel, 4);
      }
    }
    // This is the number of rows written, which may be fewer than asked.
    return lines;
  });
}

}  // namespace vantrel::platform::gdi
