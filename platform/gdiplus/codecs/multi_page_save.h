#pragma once
// A multi-image save in progress: pages of a TIFF or frames in time of a GIF, started by a save
// with EncoderSaveFlag MultiFrame, grown by GdipSaveAdd / GdipSaveAddImage (with
// FrameDimensionPage or FrameDimensionTime), ended by the Flush flag or by the bitmap's end.
// The target holds a complete file after every page.
#include <memory>

#include "platform/gdiplus/codecs/encoder_options.h"
#include "platform/gdiplus/codecs/gif_animation_writer.h"
#include "platform/gdiplus/codecs/save_target.h"
#include "platform/gdiplus/codecs/tiff_writer.h"
#include "platform/gdiplus/objects/bitmap.h"

namespace vantrel::platform::gdiplus {

// Whether the encoder holds more than one image.
constexpr bool SavesManyImages(EncoderKind kind) {
  return kind == EncoderKind::Tiff || kind == EncoderKind::Gif;
}

class MultiPageSave {
 public:
  // `kind` is one that SavesManyImages.
  MultiPageSave(EncoderKind kind, SaveTarget target, const EncoderOptions& options);
  ~MultiPageSave();

  EncoderKind Kind() const { return kind_; }
  // The save flag that adds an image to this save.
  EncoderValue AddFlag() const {
    return kind_ == EncoderKind::Gif ? EncoderValueFrameDimensionTime
                                     : EncoderValueFrameDimensionPage;
  }

  // A TIFF page takes the compression and depth of the save unless `page` sets its own. A GIF
  // frame's delay is the image's frame-delay property (its active frame's entry); the first
  // frame's loop-count property, when it has one, makes the animation loop.
  GpStatus AddPage(const PixelView& pixels, const EncoderOptions& page, const ImageInfo& image);

 private:
  EncoderKind kind_;
  SaveTarget target_;
  EncoderOptions options_;
  std::unique_ptr<TiffWriter> tiff_;
  std::unique_ptr<GifAnimationWriter> gif_;
};

}  // namespace vantrel::platform::gdiplus
