/*
 * Reads a GIF held in memory through giflib's low-level record calls. Open gives giflib the static
 * Read callback, which copies bytes out of input_. NextFrame then walks the records and folds
 * extensions (the graphic control block and the NETSCAPE2.0 loop count) into state that the next
 * image descriptor takes. ReadRows or SkipRows must consume that frame's data before NextFrame is
 * called again. Every failure goes through Fail, which marks the reader damaged, and Position
 * exposes the byte offset so that a later reader can resume there.
 */
#include <algorithm>
#include <cstring>

#include "platform/gdiplus/codecs/codec_libraries.h"
#include "platform/gdiplus/decoding/gif_records_p.h"
#include "platform/gdiplus/decoding/size_limits_p.h"

namespace vantrel::platform::gdiplus {
namespace {

// The six-byte signature is checked before giflib is loaded, so a file shorter than six bytes or
// without the signature is rejected at once.
bool IsGif(std::span<const std::uint8_t> file) {
  return file.size() >= 6 &&
         (std::memcmp(file.data(), "GIF87a", 6) == 0 || std::memcmp(file.data(), "GIF89a", 6) == 0);
}

std::vector<ARGB> PaletteOf(const ColorMapObject* map) {
  std::vector<ARGB> palette;
  if (map == nullptr || map->Colors == nullptr || map->ColorCount <= 0) return palette;
  // At most 256 entries are kept.
  const int count = std::min(map->ColorCount, 256);
  palette.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const GifColorType& colour = map->Colors[i];
    // Every entry is made opaque: red 0x12, green 0x34, blue 0x56 becomes 0xFF123456.
    palette.push_back(0xFF000000u | ARGB{colour.Red} << 16 | ARGB{colour.Green} << 8 |
                      ARGB{colour.Blue});
  }
  return palette;
}

}  // namespace

// giflib takes a short read as the end of the data.
int GifRecords::Read(GifFileType* gif, unsigned char* buffer, int size) {
  auto& input = *static_cast<Input*>(gif->UserData);
  // Returning 0 at the end of the span is what giflib sees as the end of the data.
  if (size <= 0 || input.at >= input.file.size()) return 0;
  // With 10 bytes left and 16 asked for, 10 are copied and returned.
  const std::size_t count = std::min(static_cast<std::size_t>(size), input.file.size() - input.at);
  std::memcpy(buffer, input.file.data() + input.at, count);
  input.at += count;
  return static_cast<int>(count);
}

GifRecords::~GifRecords() {
  int error = 0;
  // Only a successful open is closed; the error code it reports is ignored.
  if (gif_ != nullptr) library_->closeRead(gif_, &error);
}

GpStatus GifRecords::Open(std::span<const std::uint8_t> file, std::size_t resumeAt) {
  if (!IsGif(file)) return UnknownImageFormat;
  library_ = Gif();
  if (library_ == nullptr) return GenericError;
  // Reading always starts at byte 0, because giflib must parse the header and the screen
  // descriptor first.
  input_ = {file, 0};
  int error = 0;
  gif_ = library_->openRead(&input_, &GifRecords::Read, &error);
  // D_GIF_ERR_NOT_ENOUGH_MEM maps to OutOfMemory; every other open failure maps to GenericError.
  if (gif_ == nullptr) return error == D_GIF_ERR_NOT_ENOUGH_MEM ? OutOfMemory : GenericError;
  // giflib reads no further than it needs: the screen and its colour table end here.
  if (resumeAt != 0) {
    // A resume point must lie after what giflib has already consumed and no further than the
    // file's end; anything else counts as damaged input.
    if (resumeAt < input_.at || resumeAt > file.size()) return GenericError;
    input_.at = resumeAt;
  }
  return Ok;
}

int GifRecords::ScreenWidth() const { return gif_->SWidth; }
int GifRecords::ScreenHeight() const { return gif_->SHeight; }
int GifRecords::BackgroundIndex() const { return gif_->SBackGroundColor; }

bool GifRecords::NextFrame(GifFrame& frame) {
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (library_->getRecordType(gif_, &type) == GIF_ERROR) {
      return Fail();
    }
    // A clean end returns false without calling Fail, so Damaged() can tell it apart from a broken
    // file.
    if (type == TERMINATE_RECORD_TYPE) return false;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension()) {
        return Fail();
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE || library_->getImageDesc(gif_) == GIF_ERROR) {
      return Fail();
    }
    const GifImageDesc& image = gif_->Image;
    frame.left = image.Left;
    frame.top = image.Top;
    frame.width = image.Width;
    frame.height = image.Height;
    frame.interlaced = image.Interlace;
    // The frame's local colour table takes precedence over the screen's global one.
    frame.palette = PaletteOf(image.ColorMap != nullptr ? image.ColorMap : gif_->SColorMap);
    frame.disposal = disposal_;
    frame.delay = delay_;
    frame.transparentIndex = transparentIndex_;
    // A control block speaks for the one frame after it.
    disposal_ = 0;
    delay_ = 0;
    transparentIndex_ = -1;
    // A frame of zero or negative width or height counts as damage.
    if (frame.width <= 0 || frame.height <= 0) {
      return Fail();
    }
    return true;
  }
}

bool GifRecords::ReadExtension() {
  int code = 0;
  GifByteType* block = nullptr;
  if (library_->getExtension(gif_, &code, &block) == GIF_ERROR) return false;
  // block[0] is the sub-block's length, and the control bytes follow it.
  if (block != nullptr && code == GRAPHICS_EXT_FUNC_CODE) {
    GraphicsControlBlock control{};
    if (library_->extensionToControl(block[0], block + 1, &control) == GIF_OK) {
      disposal_ = control.DisposalMode;
      delay_ = control.DelayTime;
      transparentIndex_ = control.TransparentColor;
    }
  }
  // The loop count is taken only from an application block whose 11-byte identifier is
  // NETSCAPE2.0.
  const bool looping = block != nullptr && code == APPLICATION_EXT_FUNC_CODE && block[0] == 11 &&
                       std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0;
  // Sub-blocks follow until an empty one.
  while (block != nullptr) {
    // Every sub-block must be drained so that giflib stands at the next record.
    if (library_->getExtensionNext(gif_, &block) == GIF_ERROR) return false;
    // A sub-block with id 1 and at least 3 data bytes holds a little-endian count: bytes 0x0A 0x00
    // give 10.
    if (looping && block != nullptr && block[0] >= 3 && block[1] == 1) {
      loopCount_ = block[2] | block[3] << 8;
    }
  }
  return true;
}

bool GifRecords::ReadRows(const GifFrame& frame,
                          const std::function<void(int, const std::uint8_t*)>& row) {
  // Decoding is work even where nothing is kept: a frame is held to the picture's limits.
  if (!WithinDecodeLimits(frame.width, frame.height)) {
    return Fail();
  }
  std::vector<std::uint8_t> line(static_cast<std::size_t>(frame.width));
  auto readLine = [&](int y) {
    if (library_->getLine(gif_, line.data(), frame.width) == GIF_ERROR) return false;
    row(y, line.data());
    return true;
  };
  if (frame.interlaced) {
    // Four interlace passes: for a 10-row frame, pass 0 gives rows 0 and 8, pass 1 row 4, pass 2
    // rows 2 and 6, and pass 3 the odd rows. Each row reaches the callback with its true y, so
    // callers need no reordering.
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = kStart[pass]; y < frame.height; y += kStep[pass]) {
        if (!readLine(y)) return Fail();
      }
    }
  } else {
    for (int y = 0; y < frame.height; ++y) {
      if (!readLine(y)) return Fail();
    }
  }
  return true;
}

bool GifRecords::SkipRows() {
  int codeSize = 0;
  GifByteType* block = nullptr;
  // Reads the compressed code blocks without decoding them, leaving the reader at the next record;
  // Survey uses this to count frames cheaply.
  if (library_->getCode(gif_, &codeSize, &block) == GIF_ERROR) return Fail();
  while (block != nullptr) {
    if (library_->getCodeNext(gif_, &block) == GIF_ERROR) return Fail();
  }
  return true;
}

}  // namespace vantrel::platform::gdiplus
