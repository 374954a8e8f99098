#pragma once
// The frames of a decoded file: frames in time for a GIF, pages for a TIFF. A file of several
// frames keeps its bytes in a FrameSource, which decodes a frame again when it is selected, so
// an image holds the pixels of one frame at a time. Clones share the set.
#include <memory>
#include <mutex>

#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/objects/bitmap.h"

namespace vantrel::platform::gdiplus {

// Decodes the frames of one file. It may keep what makes the next frame quick to reach.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // A new bitmap with frame `index`: its pixels, pixel format, palette, resolution and file
  // flags.
  virtual GpStatus Load(UINT index, std::unique_ptr<Bitmap>& frame) = 0;
};

class FrameSet {
 public:
  // `source` may be null when `count` is 1: the decoded frame is the only one.
  FrameSet(GUID dimension, UINT count, std::unique_ptr<FrameSource> source)
      : dimension_(dimension), count_(count), source_(std::move(source)) {}

  const GUID& Dimension() const { return dimension_; }
  UINT Count() const { return count_; }
  GpStatus Load(UINT index, std::unique_ptr<Bitmap>& frame) const;

 private:
  GUID dimension_;
  UINT count_;
  std::unique_ptr<FrameSource> source_;
  // Clones share the source and what it keeps.
  mutable std::mutex loading_;
};

// An image made in memory has one frame, a page.
const GUID& FrameDimensionOf(const Bitmap& bitmap);
UINT FrameCountOf(const Bitmap& bitmap);

// Makes frame `index` of `dimension` the bitmap's pixels: InvalidParameter for another
// dimension or an index past the last frame, WrongState while the bitmap is locked; a frame
// that cannot be decoded leaves the bitmap as it was.
GpStatus SelectFrame(Bitmap& bitmap, const GUID& dimension, UINT index);

}  // namespace vantrel::platform::gdiplus
