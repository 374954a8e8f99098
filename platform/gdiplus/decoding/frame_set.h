#pragma once
// The frames of a decoded file: frames in time for a GIF, pages for a TIFF. The set keeps the
// file's bytes (only when it has more than one frame) and decodes a frame again when it is
// selected, so an image holds the pixels of one frame at a time. Clones share the set.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/objects/bitmap.h"

namespace vantrel::platform::gdiplus {

class FrameSet {
 public:
  // Makes a new bitmap with frame `index` of `file`: its pixels, pixel format, palette,
  // resolution and file flags.
  using FrameLoader = GpStatus (*)(std::span<const std::uint8_t> file, UINT index,
                                   std::unique_ptr<Bitmap>& frame);

  // `file` may be empty when `count` is 1: the decoded frame is the only one.
  FrameSet(GUID dimension, UINT count, std::vector<std::uint8_t> file, FrameLoader loader)
      : dimension_(dimension), count_(count), file_(std::move(file)), loader_(loader) {}

  const GUID& Dimension() const { return dimension_; }
  UINT Count() const { return count_; }
  GpStatus Load(UINT index, std::unique_ptr<Bitmap>& frame) const;

 private:
  GUID dimension_;
  UINT count_;
  std::vector<std::uint8_t> file_;
  FrameLoader loader_;
};

// An image made in memory has one frame, a page.
const GUID& FrameDimensionOf(const Bitmap& bitmap);
UINT FrameCountOf(const Bitmap& bitmap);

// Makes frame `index` of `dimension` the bitmap's pixels: InvalidParameter for another
// dimension or an index past the last frame, WrongState while the bitmap is locked; a frame
// that cannot be decoded leaves the bitmap as it was.
GpStatus SelectFrame(Bitmap& bitmap, const GUID& dimension, UINT index);

}  // namespace vantrel::platform::gdiplus
