// PNG through libpng. Pictures of at most 256 colours (symbols have a few dozen: the
// anti-aliased edges) are written indexed, as few bits a pixel as the colours allow, with no
// row filter: deflate's matches find a repeated row whole 257 bytes back. Their image data is
// deflated by ISA-L (png_image_data.h), which on a 256 x 256 symbol costs about a quarter of
// zlib's instructions at its fastest levels, for files of about the same size; libpng writes
// the chunks. Other pictures are filtered "Up" (a repeated row becomes zeros) and deflated by
// libpng's zlib at the fastest level, whose matches also catch the runs of one colour along a
// row.
#include <png.h>

#include <array>
#include <csetjmp>
#include <new>
#include <optional>

#include "platform/gdiplus/codecs/image_encoders.h"
#include "platform/gdiplus/codecs/pixel_rows.h"
#include "platform/gdiplus/codecs/png_image_data.h"
#include "platform/gdiplus/codecs/png_palette.h"

namespace vantrel::platform::gdiplus {
namespace {

struct PngJob {
  const PixelView* pixels;
  const PngPalette* palette;  // null: true colour
  PngImageData* imageData;    // the palette's rows deflated; null with true colour
  ByteSink* out;
  Bytes row;
  bool outOfMemory = false;
};

constexpr png_byte kIdat[5] = "IDAT";
constexpr png_byte kIend[5] = "IEND";
// Deflated bytes are written once there are this many, as one IDAT chunk.
constexpr std::size_t kIdatChunkBytes = std::size_t{64} << 10;

// The palette's rows as IDAT chunks, then the end. Fails with libpng's error, which jumps out
// of this frame too: it holds plain data only.
void WriteIndexedRows(png_structp png, PngJob& job) {
  PngImageData& data = *job.imageData;
  const PixelView& pixels = *job.pixels;
  const std::size_t rowBytes =
      (static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(job.palette->BitDepth()) +
       7) / 8;
  const auto failed = [&] {
    job.outOfMemory = data.OutOfMemory();
    png_error(png, job.outOfMemory ? "out of memory" : "deflate failed");
  };
  for (int y = 0; y < pixels.height; ++y) {
    if (!data.AddRow({job.palette->Row(y), rowBytes})) failed();
    if (data.Ready().size() >= kIdatChunkBytes) {
      png_write_chunk(png, kIdat, data.Ready().data(), data.Ready().size());
      data.Taken();
    }
  }
  if (!data.Finish()) failed();
  if (!data.Ready().empty()) png_write_chunk(png, kIdat, data.Ready().data(), data.Ready().size());
  png_write_chunk(png, kIend, nullptr, 0);
}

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
  if (palette == nullptr) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
  }
  png_write_info(png, info);
  if (palette != nullptr) {
    WriteIndexedRows(png, job);
    png_destroy_write_struct(&png, &info);
    return true;
  }
  // libpng leaves the rows it is given as they were.
  png_bytep row = job.row.data();
  for (int y = 0; y < pixels.height; ++y) {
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
  std::optional<PngImageData> imageData;
  if (palette) imageData.emplace();
  PngJob job{&pixels, palette ? &*palette : nullptr, imageData ? &*imageData : nullptr, &out,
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
