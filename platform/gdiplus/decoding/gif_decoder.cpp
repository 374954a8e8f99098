// GIF through giflib. A file of one frame decodes as 8bppIndexed with its palette (the
// transparent index an entry of alpha 0). A file of several frames decodes each frame as
// 32bppARGB, composed on the logical screen as the frames before it and their disposal
// methods leave it: the screen starts transparent, "background" disposal clears the frame's
// area to transparent (as browsers do, rather than painting the background colour), and
// "previous" restores what was there before the frame. Delays go to PropertyTagFrameDelay,
// the NETSCAPE2.0 loop count to PropertyTagLoopCount.
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "platform/gdiplus/decoding/frame_set.h"
#include "platform/gdiplus/decoding/gif_records_p.h"
#include "platform/gdiplus/decoding/image_decoders.h"
#include "platform/gdiplus/decoding/size_limits_p.h"

namespace vantrel::platform::gdiplus {
namespace {

constexpr UINT kGifFileFlags =
    ImageFlagsColorSpaceRGB | ImageFlagsHasRealPixelSize | ImageFlagsReadOnly;
constexpr ARGB kOpaqueBlack = 0xFF000000u;

// The screen and what every frame's header says, without decoding their pixels.
struct GifSurvey {
  std::vector<std::int32_t> delays;
  std::optional<int> loopCount;
};

GpStatus OpenScreen(GifRecords& gif, std::span<const std::uint8_t> file, std::size_t resumeAt = 0) {
  if (const GpStatus status = gif.Open(file, resumeAt); status != Ok) return status;
  if (gif.ScreenWidth() <= 0 || gif.ScreenHeight() <= 0) return GenericError;
  if (!WithinDecodeLimits(gif.ScreenWidth(), gif.ScreenHeight())) return OutOfMemory;
  return Ok;
}

// Frames up to where the file ends or is damaged; a damaged first frame fails the file.
GpStatus Survey(std::span<const std::uint8_t> file, GifSurvey& survey) {
  GifRecords gif;
  if (const GpStatus status = OpenScreen(gif, file); status != Ok) return status;
  GifFrame frame;
  while (gif.NextFrame(frame) && gif.SkipRows()) survey.delays.push_back(frame.delay);
  if (survey.delays.empty()) return GenericError;
  survey.loopCount = gif.LoopCount();
  return Ok;
}

// The part of a frame on the screen, in screen coordinates.
struct Clip {
  int left, top, right, bottom;
  // Whether row `y` of the screen has some of the frame.
  bool Shows(int y) const { return y >= top && y < bottom && left < right; }
};

Clip ClipOf(const GifFrame& frame, int width, int height) {
  return {std::clamp(frame.left, 0, width), std::clamp(frame.top, 0, height),
          std::clamp(frame.left + frame.width, 0, width),
          std::clamp(frame.top + frame.height, 0, height)};
}

GpStatus DecodeSingleFrame(std::span<const std::uint8_t> file, std::unique_ptr<Bitmap>& decoded) {
  GifRecords gif;
  if (const GpStatus status = OpenScreen(gif, file); status != Ok) return status;
  GifFrame frame;
  if (!gif.NextFrame(frame)) return GenericError;
  if (frame.palette.empty()) return GenericError;
  auto bitmap =
      std::make_unique<Bitmap>(gif.ScreenWidth(), gif.ScreenHeight(), PixelFormat8bppIndexed);
  const HeldPixels memory = bitmap->Memory();
  // Where the frame does not reach, the screen shows through: transparent, or its background.
  const int uncovered =
      frame.transparentIndex >= 0 ? frame.transparentIndex : gif.BackgroundIndex();
  for (int y = 0; y < memory.height; ++y) {
    std::memset(memory.scan0 + y * memory.stride, uncovered,
                static_cast<std::size_t>(memory.width));
  }
  const Clip clip = ClipOf(frame, memory.width, memory.height);
  const bool read = gif.ReadRows(frame, [&](int row, const std::uint8_t* indices) {
    const int y = frame.top + row;
    if (!clip.Shows(y)) return;
    std::memcpy(memory.scan0 + y * memory.stride + clip.left, indices + (clip.left - frame.left),
                static_cast<std::size_t>(clip.right - clip.left));
  });
  if (!read) return GenericError;

  // Indices past the palette show black.
  int largest = 0;
  for (int y = 0; y < memory.height; ++y) {
    const std::uint8_t* row = memory.scan0 + y * memory.stride;
    largest = std::max<int>(largest, *std::max_element(row, row + memory.width));
  }
  std::vector<ARGB> palette = std::move(frame.palette);
  if (static_cast<std::size_t>(largest) >= palette.size()) {
    palette.resize(static_cast<std::size_t>(largest) + 1, kOpaqueBlack);
  }
  ImageInfo& info = bitmap->Info();
  info.paletteFlags = 0;
  if (frame.transparentIndex >= 0 &&
      static_cast<std::size_t>(frame.transparentIndex) < palette.size()) {
    palette[static_cast<std::size_t>(frame.transparentIndex)] &= 0x00FFFFFFu;
    info.paletteFlags = PaletteFlagsHasAlpha;
  }
  info.palette = std::move(palette);
  decoded = std::move(bitmap);
  return Ok;
}

// The frames of an animation, composed one after another. The screen is kept as the last
// frame composed and its disposal left it, so stepping forward decodes one frame, not every
// frame before it again.
class GifAnimation final : public FrameSource {
 public:
  explicit GifAnimation(std::vector<std::uint8_t> file) : file_(std::move(file)) {}

  GpStatus Load(UINT index, std::unique_ptr<Bitmap>& frame) override {
    try {
      std::unique_ptr<Bitmap> composed;
      if (const GpStatus status = Compose(index, composed); status != Ok) return status;
      composed->Info().fileFlags = kGifFileFlags;
      frame = std::move(composed);
      return Ok;
    } catch (const std::bad_alloc&) {
      next_ = 0;
      return OutOfMemory;
    }
  }

 private:
  GpStatus Compose(UINT target, std::unique_ptr<Bitmap>& composed);

  std::vector<std::uint8_t> file_;
  std::vector<ARGB> screen_;
  UINT next_ = 0;             // the frame that the screen waits for; 0: start again
  std::size_t resumeAt_ = 0;  // where its records begin
};

GpStatus GifAnimation::Compose(UINT target, std::unique_ptr<Bitmap>& composed) {
  const bool resume = next_ > 0 && next_ <= target;
  GifRecords gif;
  if (const GpStatus status = OpenScreen(gif, file_, resume ? resumeAt_ : 0); status != Ok) {
    return status;
  }
  const int width = gif.ScreenWidth();
  const int height = gif.ScreenHeight();
  const UINT first = resume ? next_ : 0;
  // Whatever fails from here leaves the screen halfway: the next call starts again.
  next_ = 0;
  if (!resume) screen_.assign(static_cast<std::size_t>(width) * height, ARGB{0});
  auto pixel = [&](int x, int y) {
    return screen_.data() + static_cast<std::size_t>(y) * width + x;
  };
  std::vector<ARGB> saved;
  for (UINT index = first; index <= target; ++index) {
    GifFrame frame;
    if (!gif.NextFrame(frame) || frame.palette.empty()) return GenericError;
    const Clip clip = ClipOf(frame, width, height);
    const auto clipWidth = static_cast<std::size_t>(clip.right - clip.left);
    const bool restores = frame.disposal == kGifDisposePrevious;
    if (restores) {
      saved.resize(clipWidth * static_cast<std::size_t>(clip.bottom - clip.top));
      for (int y = clip.top; y < clip.bottom; ++y) {
        std::copy_n(pixel(clip.left, y), clipWidth, saved.data() + (y - clip.top) * clipWidth);
      }
    }
    const bool read = gif.ReadRows(frame, [&](int row, const std::uint8_t* indices) {
      const int y = frame.top + row;
      if (!clip.Shows(y)) return;
      ARGB* out = pixel(clip.left, y);
      const std::uint8_t* in = indices + (clip.left - frame.left);
      for (std::size_t x = 0; x < clipWidth; ++x) {
        const int entry = in[x];
        if (entry == frame.transparentIndex) continue;
        out[x] = static_cast<std::size_t>(entry) < frame.palette.size() ? frame.palette[entry]
                                                                        : kOpaqueBlack;
      }
    });
    if (!read) return GenericError;
    if (index == target) {
      auto bitmap = std::make_unique<Bitmap>(width, height, PixelFormat32bppARGB);
      const HeldPixels memory = bitmap->Memory();
      for (int y = 0; y < height; ++y) {
        std::memcpy(memory.scan0 + y * memory.stride, pixel(0, y),
                    static_cast<std::size_t>(width) * sizeof(ARGB));
      }
      composed = std::move(bitmap);
    }
    if (frame.disposal == kGifDisposeBackground) {
      for (int y = clip.top; y < clip.bottom; ++y) std::fill_n(pixel(clip.left, y), clipWidth, 0u);
    } else if (restores) {
      for (int y = clip.top; y < clip.bottom; ++y) {
        std::copy_n(saved.data() + (y - clip.top) * clipWidth, clipWidth, pixel(clip.left, y));
      }
    }
  }
  next_ = target + 1;
  resumeAt_ = gif.Position();
  return Ok;
}

PropertyValue DelayProperty(const std::vector<std::int32_t>& delays) {
  PropertyValue property{PropertyTagFrameDelay, PropertyTagTypeLong, {}};
  property.value.resize(delays.size() * sizeof(std::int32_t));
  std::memcpy(property.value.data(), delays.data(), property.value.size());
  return property;
}

PropertyValue LoopProperty(int loopCount) {
  const auto count = static_cast<std::uint16_t>(loopCount);
  PropertyValue property{PropertyTagLoopCount, PropertyTagTypeShort, {}};
  property.value.resize(sizeof count);
  std::memcpy(property.value.data(), &count, sizeof count);
  return property;
}

}  // namespace

GpStatus DecodeGif(const DecodeRequest& request, std::unique_ptr<Bitmap>& decoded) try {
  GifSurvey survey;
  if (const GpStatus status = Survey(request.file, survey); status != Ok) return status;
  const auto count = static_cast<UINT>(survey.delays.size());
  std::unique_ptr<Bitmap> bitmap;
  std::unique_ptr<FrameSource> animation;
  if (count == 1) {
    if (const GpStatus status = DecodeSingleFrame(request.file, bitmap); status != Ok) {
      return status;
    }
  } else {
    animation = std::make_unique<GifAnimation>(
        std::vector<std::uint8_t>(request.file.begin(), request.file.end()));
    if (const GpStatus status = animation->Load(0, bitmap); status != Ok) return status;
  }
  ImageInfo& info = bitmap->Info();
  info.rawFormat = ImageFormatGIF;
  info.fileFlags = kGifFileFlags;
  info.properties.push_back(DelayProperty(survey.delays));
  if (survey.loopCount) info.properties.push_back(LoopProperty(*survey.loopCount));
  info.frames = std::make_shared<const FrameSet>(FrameDimensionTime, count, std::move(animation));
  decoded = std::move(bitmap);
  return Ok;
} catch (const std::bad_alloc&) {
  return OutOfMemory;
}

}  // namespace vantrel::platform::gdiplus
