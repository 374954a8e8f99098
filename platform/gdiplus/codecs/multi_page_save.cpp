/*
 * Saves images page by page to a SaveTarget. A GIF kind goes to a GifAnimationWriter as animation
 * frames, and every other kind goes to a TiffWriter as pages. After each page that succeeds, the
 * whole file written so far is delivered to the target. Frame delay and loop count come from each
 * image's properties. TIFF pages take the save's options, with the page's own compression and
 * colour depth laid over them.
 */
#include "platform/gdiplus/codecs/multi_page_save.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace vantrel::platform::gdiplus {
namespace {

const PropertyValue* FindProperty(const ImageInfo& image, PROPID id) {
  const auto found = std::find_if(image.properties.begin(), image.properties.end(),
                                  [&](const PropertyValue& property) { return property.id == id; });
  return found == image.properties.end() ? nullptr : &*found;
}

// Hundredths of a second; 0 without the property.
int FrameDelayOf(const ImageInfo& image) {
  const PropertyValue* delays = FindProperty(image, PropertyTagFrameDelay);
  // A missing or non-Long property gives 0, and so does a value shorter than four bytes, which
  // holds no entry.
  if (delays == nullptr || delays->type != PropertyTagTypeLong) return 0;
  const std::size_t count = delays->value.size() / sizeof(std::int32_t);
  if (count == 0) return 0;
  // An activeFrame past the list falls back to the first delay: with 12 bytes (3 delays) and
  // activeFrame 5, entry 0 is read.
  const std::size_t entry = image.activeFrame < count ? image.activeFrame : 0;
  std::int32_t delay = 0;
  std::memcpy(&delay, delays->value.data() + entry * sizeof delay, sizeof delay);
  return delay;
}

std::optional<int> LoopCountOf(const ImageInfo& image) {
  const PropertyValue* loops = FindProperty(image, PropertyTagLoopCount);
  if (loops == nullptr) return std::nullopt;
  if (loops->type == PropertyTagTypeShort && loops->value.size() >= 2) {
    std::uint16_t count = 0;
    std::memcpy(&count, loops->value.data(), sizeof count);
    return count;
  }
  if (loops->type == PropertyTagTypeLong && loops->value.size() >= 4) {
    std::uint32_t count = 0;
    std::memcpy(&count, loops->value.data(), sizeof count);
    // A Long count over 65535 is capped, matching the two bytes that the GIF loop block holds.
    return static_cast<int>(std::min<std::uint32_t>(count, 0xFFFF));
  }
  // Any other type, or a value too short for its type, means no loop block is written.
  return std::nullopt;
}

}  // namespace

MultiPageSave::MultiPageSave(EncoderKind kind, SaveTarget target, const EncoderOptions& options)
    : kind_(kind), target_(std::move(target)), options_(options) {
  if (kind_ == EncoderKind::Gif) {
    gif_ = std::make_unique<GifAnimationWriter>();
  } else {
    tiff_ = std::make_unique<TiffWriter>();
  }
}

MultiPageSave::~MultiPageSave() = default;

GpStatus MultiPageSave::AddPage(const PixelView& pixels, const EncoderOptions& page,
                                const ImageInfo& image) {
  if (gif_) {
    const GpStatus status = gif_->AddFrame(pixels, FrameDelayOf(image), LoopCountOf(image));
    if (status != Ok) return status;
    return target_.Deliver(gif_->Data());
  }
  EncoderOptions merged = options_;
  // Only page settings that test true override the save's options; the others keep what the
  // constructor was given.
  if (page.compression) merged.compression = page.compression;
  if (page.colourDepth) merged.colourDepth = page.colourDepth;
  const GpStatus status = tiff_->AddPage(pixels, merged);
  if (status != Ok) return status;
  return target_.Deliver(tiff_->Data());
}

}  // namespace vantrel::platform::gdiplus
