#pragma once
// An animated GIF through giflib, into memory, one frame after another. After each frame the
// bytes hold a complete file with every frame so far.
#include <optional>

#include "platform/gdiplus/codecs/image_encoders.h"

struct GifFileType;

namespace vantrel::platform::gdiplus {

class GifAnimationWriter {
 public:
  GifAnimationWriter() = default;
  ~GifAnimationWriter();
  GifAnimationWriter(const GifAnimationWriter&) = delete;
  GifAnimationWriter& operator=(const GifAnimationWriter&) = delete;

  // The first frame sets the logical screen and, with a loop count (0: for ever), writes a
  // NETSCAPE2.0 block; a later frame larger than the screen answers InvalidParameter. Each
  // frame has its own palette (as the single-image encoder makes it), a delay in hundredths of
  // a second, and is disposed to the background so that the next one shows on its own.
  GpStatus AddFrame(const PixelView& pixels, int delay, std::optional<int> loopCount);
  const Bytes& Data() const { return file_; }

 private:
  GpStatus Start(const PixelView& pixels, std::optional<int> loopCount);

  Bytes written_;  // what giflib has written
  Bytes file_;     // that and the trailer
  GifFileType* gif_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool broken_ = false;  // a write failed halfway: giflib's state is no longer a file's
};

}  // namespace vantrel::platform::gdiplus
