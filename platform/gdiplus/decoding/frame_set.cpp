#include "platform/gdiplus/decoding/frame_set.h"

namespace vantrel::platform::gdiplus {

GpStatus FrameSet::Load(UINT index, std::unique_ptr<Bitmap>& frame) const {
  if (index >= count_) return InvalidParameter;
  if (source_ == nullptr) return GenericError;
  const std::lock_guard<std::mutex> lock(loading_);
  return source_->Load(index, frame);
}

const GUID& FrameDimensionOf(const Bitmap& bitmap) {
  const auto& frames = bitmap.Info().frames;
  return frames ? frames->Dimension() : FrameDimensionPage;
}

UINT FrameCountOf(const Bitmap& bitmap) {
  const auto& frames = bitmap.Info().frames;
  return frames ? frames->Count() : 1;
}

GpStatus SelectFrame(Bitmap& bitmap, const GUID& dimension, UINT index) {
  if (dimension != FrameDimensionOf(bitmap) || index >= FrameCountOf(bitmap)) {
    return InvalidParameter;
  }
  if (bitmap.Lock()) return WrongState;
  // Keep the set alive even if adopting the frame were to drop the image's reference.
  const std::shared_ptr<const FrameSet> frames = bitmap.Info().frames;
  // One frame: the pixels already are that frame.
  if (!frames || frames->Count() == 1) return Ok;
  std::unique_ptr<Bitmap> frame;
  if (const GpStatus status = frames->Load(index, frame); status != Ok) return status;
  bitmap.TakeFrame(*frame);
  bitmap.Info().activeFrame = index;
  return Ok;
}

}  // namespace vantrel::platform::gdiplus
