/*
 * Writes TIFF pages into memory through libtiff's client I/O. The callbacks treat the writer's
 * Buffer() as the file and its Position() as the file pointer. AddPage opens the handle on the
 * first page, picks samples, depth and compression from the options, converts each row and ends
 * the page with a directory. Later calls add pages to the same handle, and EncodeTiff writes one
 * page and copies the bytes out.
 */
#include "platform/gdiplus/codecs/tiff_writer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdiplus/codecs/pixel_rows.h"
#include "platform/gdiplus/codecs/codec_libraries.h"

namespace vantrel::platform::gdiplus {
namespace {

TiffWriter& WriterOf(thandle_t handle) { return *static_cast<TiffWriter*>(handle); }

tmsize_t ReadBytes(thandle_t handle, void* buffer, tmsize_t size) {
  TiffWriter& writer = WriterOf(handle);
  const Bytes& data = writer.Buffer();
  const std::uint64_t at = writer.Position();
  // A read past the end, or of no bytes, returns 0, which libtiff takes as the end of the file.
  if (at >= data.size() || size <= 0) return 0;
  const auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(size), data.size() - at);
  std::memcpy(buffer, data.data() + at, count);
  writer.Position() += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t WriteBytes(thandle_t handle, void* buffer, tmsize_t size) {
  TiffWriter& writer = WriterOf(handle);
  Bytes& data = writer.Buffer();
  if (size < 0) return -1;
  try {
    const std::uint64_t end = writer.Position() + static_cast<std::uint64_t>(size);
    // A write past the end grows the buffer: writing 8 bytes at position 100 into a 50-byte buffer
    // resizes it to 108.
    if (end > data.size()) data.resize(end);
    std::memcpy(data.data() + writer.Position(), buffer, static_cast<std::size_t>(size));
    writer.Position() = end;
    return size;
  } catch (const std::bad_alloc&) {
    // An allocation failure returns -1, libtiff's write error, instead of throwing through its C
    // frames.
    return -1;
  }
}

toff_t SeekTo(thandle_t handle, toff_t offset, int whence) {
  TiffWriter& writer = WriterOf(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = writer.Position();
  if (whence == SEEK_END) base = writer.Buffer().size();
  writer.Position() = base + offset;
  return writer.Position();
}

int CloseNothing(thandle_t) { return 0; }
toff_t SizeOf(thandle_t handle) { return WriterOf(handle).Buffer().size(); }
int MapNothing(thandle_t, void**, toff_t*) { return 0; }
void UnmapNothing(thandle_t, void*, toff_t) {}

struct PageLayout {
  int samples = 3;  // 1 grey or bilevel, 3 RGB, 4 RGBA
  int bits = 8;
  std::uint16_t compression = COMPRESSION_LZW;
};

PageLayout LayoutFor(const PixelView& pixels, const EncoderOptions& options) {
  PageLayout layout;
  // Without a set depth, the page takes 32 bits when the pixels have alpha and 24 otherwise. The
  // CCITT and RLE cases force 1 bit.
  int depth = options.colourDepth.value_or(HasAlpha(pixels.format) ? 32 : 24);
  switch (options.compression.value_or(EncoderValueCompressionLZW)) {
    case EncoderValueCompressionNone:
      layout.compression = COMPRESSION_NONE;
      break;
    case EncoderValueCompressionCCITT3:
      layout.compression = COMPRESSION_CCITTFAX3;
      depth = 1;
      break;
    case EncoderValueCompressionCCITT4:
      layout.compression = COMPRESSION_CCITTFAX4;
      depth = 1;
      break;
    case EncoderValueCompressionRle:
      layout.compression = COMPRESSION_CCITTRLE;
      depth = 1;
      break;
    default:
      layout.compression = COMPRESSION_LZW;
      break;
  }
  // A depth of 32 gives 4 samples of 8 bits and 24 gives 3 samples. A depth of 1 gives one bilevel
  // bit, and any other depth, such as 8 or 16, gives one 8-bit grey sample.
  layout.samples = depth == 32 ? 4 : depth == 24 ? 3 : 1;
  layout.bits = depth == 1 ? 1 : 8;
  return layout;
}

// Uses weights of 299, 587 and 114 per thousand: white (255,255,255) gives 255, and pure red gives
// 76.
int Luma(const std::uint8_t* rgb) { return (rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114) / 1000; }

void PageRow(const PixelView& pixels, const PageLayout& layout, int y, Bytes& rgba,
             Bytes& row) {
  ReadRgbaRow(pixels, y, rgba.data());
  // Cleared first because bilevel rows only OR in white bits, and black pixels leave their bits at
  // 0.
  std::fill(row.begin(), row.end(), 0);
  for (int x = 0; x < pixels.width; ++x) {
    const std::uint8_t* in = rgba.data() + 4 * x;
    if (layout.samples >= 3) {
      std::memcpy(row.data() + layout.samples * x, in, static_cast<std::size_t>(layout.samples));
    } else if (layout.bits == 8) {
      row[x] = static_cast<std::uint8_t>(Luma(in));
    } else if (Luma(in) >= 128) {
      // Eight pixels share a byte, the leftmost in the top bit; for example, x = 10 sets bit 0x20
      // of byte 1.
      row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));  // 1 is white
    }
  }
}

}  // namespace

TiffWriter::TiffWriter() = default;

TiffWriter::~TiffWriter() {
  if (tiff_ != nullptr) Tiff()->close(tiff_);
}

GpStatus TiffWriter::AddPage(const PixelView& pixels, const EncoderOptions& options) {
  const TiffLibrary* library = Tiff();
  if (library == nullptr) return GenericError;
  if (tiff_ == nullptr) {
    tiff_ = library->clientOpen("memory", "w", this, ReadBytes, WriteBytes, SeekTo, CloseNothing,
                           SizeOf, MapNothing, UnmapNothing);
    if (tiff_ == nullptr) return GenericError;
  }
  const PageLayout layout = LayoutFor(pixels, options);
  library->setField(tiff_, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(pixels.width));
  library->setField(tiff_, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(pixels.height));
  library->setField(tiff_, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(layout.samples));
  library->setField(tiff_, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(layout.bits));
  library->setField(tiff_, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  library->setField(tiff_, TIFFTAG_COMPRESSION, layout.compression);
  library->setField(tiff_, TIFFTAG_PHOTOMETRIC,
               layout.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  if (layout.samples == 4) {
    const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    library->setField(tiff_, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  library->setField(tiff_, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
  // Passing 0 lets libtiff pick rows per strip from the fields set above; scanlineSize also
  // depends on them, so the fields must come first.
  library->setField(tiff_, TIFFTAG_ROWSPERSTRIP, library->defaultStripSize(tiff_, 0));

  Bytes rgba(static_cast<std::size_t>(pixels.width) * 4);
  Bytes row(static_cast<std::size_t>(library->scanlineSize(tiff_)));
  for (int y = 0; y < pixels.height; ++y) {
    PageRow(pixels, layout, y, rgba, row);
    if (library->writeScanline(tiff_, row.data(), static_cast<std::uint32_t>(y), 0) < 0) {
      return GenericError;
    }
  }
  if (!library->writeDirectory(tiff_)) return GenericError;
  return Ok;
}

GpStatus EncodeTiff(const PixelView& pixels, const EncoderOptions& options, Bytes& out) {
  TiffWriter writer;
  const GpStatus status = writer.AddPage(pixels, options);
  if (status != Ok) return status;
  out = writer.Data();
  return Ok;
}

}  // namespace vantrel::platform::gdiplus
