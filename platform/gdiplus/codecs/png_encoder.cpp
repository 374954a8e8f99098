// PNG through libpng. Pictures of at most 256 colours (symbols have a few dozen: the
// anti-aliased edges) are written indexed, as few bits a pixel as the colours allow, with no
// row filter: deflate's matches find a repeated row whole 257 bytes back, and skipping the
// filter's pass over every row costs less than "Up" saves. Measured on 256 x 256 symbols that
// is a third fewer instructions than "Up" with run-length deflate; files of small symbols grow
// by up to 0.8 KB, those of large ones shrink by a third. Other pictures are filtered "Up" (a
// repeated row becomes zeros) and deflated at the fastest level, whose matches also catch the
// runs of one colour along a row.
#include <png.h>

#include <array>
#include <csetjmp>
#include <new>
#include <optional>

#include "platform/gdiplus/codecs/image_encoders.h"
#include "platform/gdiplus/codecs/pixel_rows.h"
#include "platform/gdiplus/codecs/png_palette.h"

namespace vantrel::platform::gdiplus {
namespace {

struct PngJob {
  const PixelView* pixels;
  const PngPalette* palette;  // null: true colour
  ByteSink* out;
  Bytes row;
  bool outOfMemory = false;
};

class VectorSink final : public ByteSink {
 public:
  explicit VectorSink(Bytes& bytes) : bytes_(bytes) {}
  void Append(std::span<const std::uint8_t> data) override {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
  }

 private:
  Bytes& bytes_;
};

// libpng's error is a longjmp, raised only once the exception is handled and gone: jumping out
// of the catch block would leave it behind, still "being handled", for the rest of the thread.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  bool failed = false;
  try {
    job->out->Append({data, length});
  } catch (const std::bad_alloc&) {
    job->outOfMemory = true;
    failed = true;
  } catch (...) {
    failed = true;
  }
  if (failed) png_error(png, job->outOfMemory ? "out of memory" : "write failed");
}

void NoFlush(png_structp) {}

// Only plain data lives in this frame, so libpng's longjmp skips no destructor.
bool WritePng(PngJob& job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const PixelView& pixels = *job.pixels;
  const PngPalette* palette = job.palette;
  const bool alpha = HasAlpha(pixels.format);
  png_set_write_fn(png, &job, AppendBytes, NoFlush);
  const int colourType = palette   ? PNG_COLOR_TYPE_PALETTE
                         : alpha ? PNG_COLOR_TYPE_RGB_ALPHA
                                 : PNG_COLOR_TYPE_RGB;
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width),
               static_cast<png_uint_32>(pixels.height), palette ? palette->BitDepth() : 8,
               colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Filled before png_write_info copies them.
  std::array<png_color, PngPalette::kMaxColours> entries{};
  std::array<png_byte, PngPalette::kMaxColours> alphas{};
  if (palette != nullptr) {
    const auto colours = palette->Colours();
    for (std::size_t i = 0; i < colours.size(); ++i) {
      entries[i] = {static_cast<png_byte>(colours[i] >> 16), static_cast<png_byte>(colours[i] >> 8),
                    static_cast<png_byte>(colours[i])};
      alphas[i] = static_cast<png_byte>(colours[i] >> 24);
    }
    png_set_PLTE(png, info, entries.data(), static_cast<int>(colours.size()));
    if (palette->TranslucentCount() > 0) {
      png_set_tRNS(png, info, alphas.data(), static_cast<int>(palette->TranslucentCount()),
                   nullptr);
    }
  }
  if (palette != nullptr) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 2);
    // Half the default hash: the one time the window slides (a 256 x 256 picture is just
    // over two windows) it has less to move, and the pictures come out no larger.
    png_set_compression_mem_level(png, 6);
    // The palette was built from these very indices; libpng need not look at each again.
    png_set_check_for_invalid_index(png, 0);
  } else {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
  }
  png_write_info(png, info);
  // libpng leaves the rows it is given as they were.
  png_bytep row = job.row.data();
  for (int y = 0; y < pixels.height; ++y) {
    if (palette != nullptr) {
      png_write_row(png, palette->Row(y));
      continue;
    }
    if (y == 0 || !SameAsRowAbove(pixels, y)) {
      if (alpha) {
        ReadRgbaRow(pixels, y, row);
      } else {
        ReadRgbRow(pixels, y, row);
      }
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

GpStatus EncodePng(const PixelView& pixels, ByteSink& out) {
  const std::optional<PngPalette> palette = PngPalette::Of(pixels);
  PngJob job{&pixels, palette ? &*palette : nullptr, &out,
             Bytes(palette ? 0 : static_cast<std::size_t>(pixels.width) * 4)};
  if (WritePng(job)) return Ok;
  return job.outOfMemory ? OutOfMemory : GenericError;
}

GpStatus EncodePng(const PixelView& pixels, Bytes& out) {
  out.clear();
  VectorSink sink(out);
  return EncodePng(pixels, sink);
}

}  // namespace vantrel::platform::gdiplus
