#pragma once
// A bitmap: its pixel memory (its own, or a caller's) and the fills recorded on it but not yet
// painted. Every read of the pixels goes through Pixels(), which paints what is pending first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdiplus/fill/fill_request.h"
#include "platform/gdiplus/fill/pixel_view.h"
#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

class MultiPageSave;
class FrameSet;

// A property item as the image keeps it.
struct PropertyValue {
  PROPID id = 0;
  WORD type = 0;
  std::vector<std::uint8_t> value;
};

// What an image knows beyond its pixels: where it came from and what its file said.
struct ImageInfo {
  GUID rawFormat = ImageFormatMemoryBMP;
  REAL dpiX = 96;
  REAL dpiY = 96;
  // Flags the file gave (colour space, real resolution, read-only); those that follow from
  // the pixels are worked out when asked.
  UINT fileFlags = 0;
  UINT paletteFlags = 0;
  std::vector<ARGB> palette;  // indexed formats; others may carry a suggested one
  std::vector<PropertyValue> properties;
  std::shared_ptr<const FrameSet> frames;  // null for an image of one frame
  UINT activeFrame = 0;
};

// Pixel memory in any format, laid out as the format stores it.
struct HeldPixels {
  std::uint8_t* scan0 = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
  PixelFormat format = PixelFormat32bppARGB;

  std::uint8_t* Row(int y) const { return scan0 + y * stride; }
};

struct BitmapLock {
  GpRect rect;
  UINT flags = 0;
  PixelFormat format = PixelFormat32bppARGB;
  std::vector<ARGB> palette;         // of the locked format, when it is indexed
  bool direct = false;               // the caller works in the bitmap's own memory
  std::vector<std::uint8_t> buffer;  // the converted copy otherwise
  void* scan0 = nullptr;             // what the caller was given
  INT stride = 0;
};

// The sizes the library makes bitmaps of.
bool AllowedBitmapSize(int width, int height);

class Bitmap {
 public:
  // Zeroed memory of the bitmap's own. Throws std::bad_alloc.
  Bitmap(int width, int height, StoredFormat format);
  // Zeroed memory of its own in any known format (IsKnownPixelFormat). Formats the fills
  // cannot draw on (indexed, 16, 48 and 64 bits) are held as stored; indexed ones start with
  // their format's default palette. Throws std::bad_alloc.
  Bitmap(int width, int height, PixelFormat format);
  // The caller's memory, used in place.
  Bitmap(int width, int height, StoredFormat format, std::ptrdiff_t stride, std::uint8_t* scan0);
  // The caller's memory in any known format, used in place.
  Bitmap(int width, int height, PixelFormat format, std::ptrdiff_t stride, std::uint8_t* scan0);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int Width() const { return view_.width; }
  int Height() const { return view_.height; }
  // The fills' format; meaningful only when Drawable().
  StoredFormat Format() const { return view_.format; }
  PixelFormat PixelFormatCode() const { return pixelFormat_; }
  // Whether the fills can draw on it: one of the four formats they store.
  bool Drawable() const { return drawable_; }
  bool OwnsMemory() const { return owned_ != nullptr; }

  // The pixels with every recorded fill painted; only for Drawable() bitmaps.
  const PixelView& Pixels();
  // The memory in any format, with every recorded fill painted.
  HeldPixels Memory();
  ImageInfo& Info() { return info_; }
  const ImageInfo& Info() const { return info_; }
  void Record(FillRequest request);
  void PaintPending();
  // Everything recorded is overwritten anyway.
  void DropPending() { pending_.clear(); }
  bool HasPending() const { return !pending_.empty(); }

  // Another frame of the same file becomes this bitmap: `frame`'s memory (which it owns), pixel
  // format, palette, resolution and file flags; what was recorded here is dropped.
  void TakeFrame(Bitmap& frame);
  // A bitmap of its own memory with the same pixels, format and Info(). Throws std::bad_alloc.
  std::unique_ptr<Bitmap> Copy();
  // Swaps the pixels for zeroed memory of its own of the new size, same format; answers it.
  // Throws std::bad_alloc (the bitmap is then unchanged).
  HeldPixels ReplaceMemory(int width, int height);

  std::optional<BitmapLock>& Lock() { return lock_; }
  std::unique_ptr<MultiPageSave>& PageSave() { return pageSave_; }

 private:
  struct FreeMemory {
    void operator()(std::uint8_t* memory) const;
  };
  // From calloc: large blocks come as fresh zero pages, never written before the first fill.
  std::unique_ptr<std::uint8_t[], FreeMemory> owned_;
  PixelView view_;
  PixelFormat pixelFormat_ = PixelFormat32bppARGB;
  bool drawable_ = true;
  ImageInfo info_;
  std::vector<FillRequest> pending_;
  std::optional<BitmapLock> lock_;
  std::unique_ptr<MultiPageSave> pageSave_;
};

}  // namespace vantrel::platform::gdiplus
