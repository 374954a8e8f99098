// TIFF through libtiff: every page (directory) as the file stores it. Bilevel, 4- and 8-bit
// grey and palette pages stay indexed (grey pages with a grey palette, MinIsWhite reversed;
// colour maps of 16-bit values brought to 8 bits), 16-bit grey is 16bppGrayScale (MinIsWhite
// samples reversed), 8-bit RGB is 24bppRGB, 8-bit RGB with an alpha sample 32bppARGB
// (associated alpha: 32bppPARGB), 16-bit RGB 48bppRGB and with alpha 64bpp, their samples
// kept as stored. Every other layout (tiles, separate planes, YCbCr, CMYK, Lab, other depths)
// goes through libtiff's RGBA reader as 32bppARGB, or as 32bppPARGB when the page has an extra
// sample, which that reader premultiplies.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/gdiplus/decoding/frame_set.h"
#include "platform/gdiplus/decoding/image_decoders.h"
#include "platform/gdiplus/decoding/size_limits_p.h"
#include "platform/gdiplus/decoding/tiff_reader_p.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"
#include "platform/gdiplus/properties/file_properties.h"

namespace vantrel::platform::gdiplus {
namespace {

constexpr float kCentimetresPerInch = 2.54f;

// These are the tags a page's decoding depends on. The defaults stand when a tag is absent, so
// width and height stay 0, which DecodePage rejects. photometric holds a value even without its
// tag, so hasPhotometric records whether the tag was really read.
struct PageFields {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bits = 1;
  std::uint16_t samples = 1;
  std::uint16_t planar = PLANARCONFIG_CONTIG;
  std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
  std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
  bool hasPhotometric = false;
  std::uint16_t extraCount = 0;
  std::uint16_t firstExtra = EXTRASAMPLE_UNSPECIFIED;
  bool tiled = false;
};

// extraCount is set back to 0 whenever the extra-samples array is missing or empty, so later code
// may read firstExtra whenever extraCount is above 0.
PageFields ReadFields(const TiffLibrary& tiff, TIFF* handle) {
  PageFields fields;
  tiff.getField(handle, TIFFTAG_IMAGEWIDTH, &fields.width);
  tiff.getField(handle, TIFFTAG_IMAGELENGTH, &fields.height);
  tiff.getFieldDefaulted(handle, TIFFTAG_BITSPERSAMPLE, &fields.bits);
  tiff.getFieldDefaulted(handle, TIFFTAG_SAMPLESPERPIXEL, &fields.samples);
  tiff.getFieldDefaulted(handle, TIFFTAG_PLANARCONFIG, &fields.planar);
  tiff.getFieldDefaulted(handle, TIFFTAG_SAMPLEFORMAT, &fields.sampleFormat);
  fields.hasPhotometric = tiff.getField(handle, TIFFTAG_PHOTOMETRIC, &fields.photometric) == 1;
  std::uint16_t* extras = nullptr;
  if (tiff.getFieldDefaulted(handle, TIFFTAG_EXTRASAMPLES, &fields.extraCount, &extras) == 1 &&
      fields.extraCount > 0 && extras != nullptr) {
    fields.firstExtra = extras[0];
  } else {
    fields.extraCount = 0;
  }
  fields.tiled = tiff.isTiled(handle) != 0;
  return fields;
}

// How a page read row by row lands in the bitmap.
enum class RowCopy { Packed, Grey16, Colour8, Colour16 };

// samplesOut is used only by the colour copies; a value of 3 with 4 input samples drops a fourth
// sample that is not alpha.
struct DirectLayout {
  PixelFormat format = 0;
  RowCopy copy = RowCopy::Packed;
  int samplesOut = 0;  // colour rows: 3 or 4
};

// Only 1, 4 and 8 bits have an indexed format. The 0 returned for any other depth, such as 2-bit
// grey, sends the page to the RGBA reader.
PixelFormat IndexedFormatFor(int bits) {
  switch (bits) {
    case 1:
      return PixelFormat1bppIndexed;
    case 4:
      return PixelFormat4bppIndexed;
    case 8:
      return PixelFormat8bppIndexed;
    default:
      return 0;
  }
}

// The layouts kept as stored; none for the rest.
std::optional<DirectLayout> DirectLayoutOf(const PageFields& page) {
  // Tiles, separate planes, signed or floating samples and a page without a photometric tag all
  // take the RGBA path.
  if (page.tiled || page.planar != PLANARCONFIG_CONTIG || page.sampleFormat != SAMPLEFORMAT_UINT ||
      !page.hasPhotometric) {
    return std::nullopt;
  }
  switch (page.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
      // 16-bit single-sample grey is the only grey depth not made indexed. Every other grey page
      // falls through and is treated like a palette page of the same depth.
      if (page.samples == 1 && page.bits == 16) {
        return DirectLayout{PixelFormat16bppGrayScale, RowCopy::Grey16, 1};
      }
      [[fallthrough]];
    case PHOTOMETRIC_PALETTE:
      if (page.samples != 1 || IndexedFormatFor(page.bits) == 0) return std::nullopt;
      return DirectLayout{IndexedFormatFor(page.bits), RowCopy::Packed, 1};
    case PHOTOMETRIC_RGB: {
      if (page.bits != 8 && page.bits != 16) return std::nullopt;
      const bool wide = page.bits == 16;
      const RowCopy copy = wide ? RowCopy::Colour16 : RowCopy::Colour8;
      if (page.samples == 3) {
        return DirectLayout{wide ? PixelFormat48bppRGB : PixelFormat24bppRGB, copy, 3};
      }
      // Four samples are kept only with exactly one extra sample; 8-bit RGB with two extras, for
      // example, goes through the RGBA reader.
      if (page.samples != 4 || page.extraCount != 1) return std::nullopt;
      switch (page.firstExtra) {
        case EXTRASAMPLE_ASSOCALPHA:
          return DirectLayout{wide ? PixelFormat64bppPARGB : PixelFormat32bppPARGB, copy, 4};
        case EXTRASAMPLE_UNASSALPHA:
          return DirectLayout{wide ? PixelFormat64bppARGB : PixelFormat32bppARGB, copy, 4};
        default:  // not alpha: dropped
          return DirectLayout{wide ? PixelFormat48bppRGB : PixelFormat24bppRGB, copy, 3};
      }
    }
    default:
      return std::nullopt;
  }
}

// R, G, B[, A] samples to the bitmap's B, G, R[, A].
template <class Sample>
void CopyColourRow(const std::uint8_t* in, std::uint8_t* out, int width, int samplesIn,
                   int samplesOut) {
  // Samples are copied byte for byte, so 16-bit values keep libtiff's byte order. Output channel c
  // reads input sample 2 - c for the first three (B from sample 2, R from sample 0) and the same
  // index for alpha. Stepping the input by samplesIn skips an extra sample that samplesOut leaves
  // out.
  for (int x = 0; x < width; ++x) {
    const std::uint8_t* from = in + static_cast<std::size_t>(x) * samplesIn * sizeof(Sample);
    std::uint8_t* to = out + static_cast<std::size_t>(x) * samplesOut * sizeof(Sample);
    for (int c = 0; c < samplesOut; ++c) {
      const int source = c < 3 ? 2 - c : c;
      std::memcpy(to + c * sizeof(Sample), from + source * sizeof(Sample), sizeof(Sample));
    }
  }
}

// libtiff's samples in the machine's order to the bitmap's little-endian ones, white as 65535.
void CopyGreyRow(const std::uint8_t* in, std::uint8_t* out, int width, bool whiteIsZero) {
  // With MinIsWhite, a stored 0x0100 becomes 0xFEFF and is written as the bytes FF, FE.
  for (int x = 0; x < width; ++x) {
    std::uint16_t sample = 0;
    std::memcpy(&sample, in + 2 * static_cast<std::size_t>(x), 2);
    if (whiteIsZero) sample = static_cast<std::uint16_t>(0xFFFF - sample);
    out[2 * x] = static_cast<std::uint8_t>(sample);
    out[2 * x + 1] = static_cast<std::uint8_t>(sample >> 8);
  }
}

// Spreads 2^bits levels evenly over 0-255. For 4 bits, entry 1 is 17 and entry 15 is 255; for 1
// bit, the entries are 0 and 255. With MinIsWhite the order is reversed, so entry 0 is white.
// Every entry is opaque.
std::vector<ARGB> GreyPalette(int bits, bool whiteIsZero) {
  const int count = 1 << bits;
  std::vector<ARGB> palette(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto level = static_cast<ARGB>(i * 255 / (count - 1));
    const ARGB grey = whiteIsZero ? 255 - level : level;
    palette[static_cast<std::size_t>(i)] = 0xFF000000u | grey << 16 | grey << 8 | grey;
  }
  return palette;
}

std::optional<std::vector<ARGB>> ColourMap(const TiffLibrary& tiff, TIFF* handle, int bits) {
  std::uint16_t* red = nullptr;
  std::uint16_t* green = nullptr;
  std::uint16_t* blue = nullptr;
  if (tiff.getField(handle, TIFFTAG_COLORMAP, &red, &green, &blue) != 1 || red == nullptr ||
      green == nullptr || blue == nullptr) {
    return std::nullopt;
  }
  const std::size_t count = std::size_t{1} << bits;
  // Some writers store 8-bit values; a map with nothing above 255 is taken as such.
  const bool eightBit = std::all_of(red, red + count, [](auto v) { return v < 256; }) &&
                        std::all_of(green, green + count, [](auto v) { return v < 256; }) &&
                        std::all_of(blue, blue + count, [](auto v) { return v < 256; });
  // With 16-bit values only the high byte is kept, so 0xFFFF gives 255 and 0x8000 gives 128. A map
  // holding only 8-bit values, such as 200, keeps them unchanged.
  const int shift = eightBit ? 0 : 8;
  std::vector<ARGB> palette(count);
  for (std::size_t i = 0; i < count; ++i) {
    palette[i] = 0xFF000000u | ARGB{static_cast<std::uint8_t>(red[i] >> shift)} << 16 |
                 ARGB{static_cast<std::uint8_t>(green[i] >> shift)} << 8 |
                 ARGB{static_cast<std::uint8_t>(blue[i] >> shift)};
  }
  return palette;
}

GpStatus ReadRows(const TiffLibrary& tiff, TIFF* handle, const PageFields& page,
                  const DirectLayout& layout, Bitmap& bitmap) {
  const HeldPixels memory = bitmap.Memory();
  // This is the number of bytes a row's samples fill, rounded up to whole bytes: 10 pixels of 1
  // bit give (10 + 7) / 8 = 2. The packed copy moves exactly this many bytes. A libtiff scanline
  // shorter than this is refused, so no copy reads past the row buffer.
  const std::size_t packedBytes =
      (static_cast<std::size_t>(page.width) * page.bits * page.samples + 7) / 8;
  const tmsize_t scanline = tiff.scanlineSize(handle);
  if (scanline <= 0 || static_cast<std::size_t>(scanline) < packedBytes) return GenericError;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(scanline));
  // Rows are asked for in increasing order, which libtiff's scanline reading of compressed strips
  // needs. Each row lands at its own stride offset in the bitmap.
  for (std::uint32_t y = 0; y < page.height; ++y) {
    if (tiff.readScanline(handle, row.data(), y, 0) < 0) return GenericError;
    std::uint8_t* out = memory.scan0 + static_cast<std::ptrdiff_t>(y) * memory.stride;
    const int width = memory.width;
    switch (layout.copy) {
      case RowCopy::Packed:
        std::memcpy(out, row.data(), packedBytes);
        break;
      case RowCopy::Grey16:
        CopyGreyRow(row.data(), out, width, page.photometric == PHOTOMETRIC_MINISWHITE);
        break;
      case RowCopy::Colour8:
        CopyColourRow<std::uint8_t>(row.data(), out, width, page.samples, layout.samplesOut);
        break;
      case RowCopy::Colour16:
        CopyColourRow<std::uint16_t>(row.data(), out, width, page.samples, layout.samplesOut);
        break;
    }
  }
  return Ok;
}

GpStatus ReadDirect(const TiffLibrary& tiff, TIFF* handle, const PageFields& page,
                    const DirectLayout& layout, std::unique_ptr<Bitmap>& decoded) {
  std::vector<ARGB> palette;
  UINT paletteFlags = 0;
  // The palette is worked out before the bitmap is made, so a palette page lacking its colour map
  // fails with GenericError before any pixels are allocated. Grey indexed pages get a grey palette
  // and the grayscale flag; 16-bit grey gets no palette.
  if (page.photometric == PHOTOMETRIC_PALETTE) {
    auto map = ColourMap(tiff, handle, page.bits);
    if (!map) return GenericError;
    palette = std::move(*map);
  } else if (IsIndexedFormat(layout.format)) {
    palette = GreyPalette(page.bits, page.photometric == PHOTOMETRIC_MINISWHITE);
    paletteFlags = PaletteFlagsGrayScale;
  }
  auto bitmap = std::make_unique<Bitmap>(static_cast<int>(page.width),
                                         static_cast<int>(page.height), layout.format);
  if (const GpStatus status = ReadRows(tiff, handle, page, layout, *bitmap); status != Ok) {
    return status;
  }
  // The palette is attached only once every row has been read. On any failure, decoded is left as
  // it was.
  bitmap->Info().palette = std::move(palette);
  bitmap->Info().paletteFlags = paletteFlags;
  decoded = std::move(bitmap);
  return Ok;
}

GpStatus ReadThroughRgba(const TiffLibrary& tiff, TIFF* handle, const PageFields& page,
                         std::unique_ptr<Bitmap>& decoded) {
  char message[1024] = {};
  // When libtiff's RGBA reader cannot handle the page, the page fails here.
  if (tiff.rgbaImageOk(handle, message) != 1) return GenericError;
  // Any extra sample gives a premultiplied bitmap, because the RGBA reader premultiplies it.
  const PixelFormat format = page.extraCount > 0 ? PixelFormat32bppPARGB : PixelFormat32bppARGB;
  auto bitmap =
      std::make_unique<Bitmap>(static_cast<int>(page.width), static_cast<int>(page.height), format);
  const HeldPixels memory = bitmap->Memory();
  // Rows of width*4 bytes, one after the other, as the RGBA reader writes them. Asked for the
  // page's own orientation, it turns nothing: the rows stay as stored, as on the direct path.
  auto* raster = reinterpret_cast<std::uint32_t*>(memory.scan0);
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  tiff.getFieldDefaulted(handle, TIFFTAG_ORIENTATION, &orientation);
  if (tiff.readRgbaImageOriented(handle, page.width, page.height, raster, orientation, 1) != 1) {
    return GenericError;
  }
  // The reader's words hold R in the low byte; the bitmap's bytes are B, G, R, A.
  const std::size_t count = static_cast<std::size_t>(page.width) * page.height;
  // The conversion runs in place. Each word is read whole before its four bytes are overwritten.
  // For example, a word with R 0x10, G 0x20, B 0x30 and A 0xFF becomes the bytes 30, 20, 10, FF.
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* pixel = memory.scan0 + i * 4;
    const std::uint32_t word = raster[i];
    pixel[0] = static_cast<std::uint8_t>(TIFFGetB(word));
    pixel[1] = static_cast<std::uint8_t>(TIFFGetG(word));
    pixel[2] = static_cast<std::uint8_t>(TIFFGetR(word));
    pixel[3] = static_cast<std::uint8_t>(TIFFGetA(word));
  }
  decoded = std::move(bitmap);
  return Ok;
}

// Palette, RGB and every other photometric report RGB. A page without a photometric tag reports
// grey, because PageFields defaults to MinIsWhite.
UINT ColourSpaceFlag(const PageFields& page) {
  switch (page.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
      return ImageFlagsColorSpaceGRAY;
    case PHOTOMETRIC_SEPARATED:
      return ImageFlagsColorSpaceCMYK;
    case PHOTOMETRIC_YCBCR:
      return ImageFlagsColorSpaceYCBCR;
    default:
      return ImageFlagsColorSpaceRGB;
  }
}

// Both resolutions must be present. A missing unit counts as inches, and any unit other than inch
// or centimetre leaves the dpi unset. After scaling, zero, negative, NaN and infinite values are
// dropped. HasRealDPI is ORed in, so this must run after DecodePage assigns fileFlags.
void ReadResolution(const TiffLibrary& tiff, TIFF* handle, ImageInfo& info) {
  float x = 0;
  float y = 0;
  std::uint16_t unit = RESUNIT_INCH;
  if (tiff.getField(handle, TIFFTAG_XRESOLUTION, &x) != 1 ||
      tiff.getField(handle, TIFFTAG_YRESOLUTION, &y) != 1) {
    return;
  }
  tiff.getFieldDefaulted(handle, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit != RESUNIT_INCH && unit != RESUNIT_CENTIMETER) return;
  const float scale = unit == RESUNIT_CENTIMETER ? kCentimetresPerInch : 1;
  x *= scale;
  y *= scale;
  if (!(x > 0 && y > 0 && std::isfinite(x) && std::isfinite(y))) return;
  info.dpiX = x;
  info.dpiY = y;
  info.fileFlags |= ImageFlagsHasRealDPI;
}

// The page libtiff has current.
GpStatus DecodePage(const TiffReader& reader, std::unique_ptr<Bitmap>& decoded) {
  const TiffLibrary& tiff = reader.Library();
  TIFF* handle = reader.Handle();
  const PageFields page = ReadFields(tiff, handle);
  // A zero size fails as GenericError. A size past the limits fails as OutOfMemory before any
  // pixel memory is asked for: 20000 by 20000 is 400,000,000 pixels, over the 2^28 cap. Passing
  // the limits also keeps each side at most 65535, so the later casts to int hold.
  if (page.width == 0 || page.height == 0) return GenericError;
  if (!WithinDecodeLimits(page.width, page.height)) return OutOfMemory;
  std::unique_ptr<Bitmap> bitmap;
  const auto layout = DirectLayoutOf(page);
  const GpStatus status = layout ? ReadDirect(tiff, handle, page, *layout, bitmap)
                                 : ReadThroughRgba(tiff, handle, page, bitmap);
  if (status != Ok) return status;
  ImageInfo& info = bitmap->Info();
  info.rawFormat = ImageFormatTIFF;
  info.fileFlags = ImageFlagsReadOnly | ImageFlagsHasRealPixelSize | ColourSpaceFlag(page);
  ReadResolution(tiff, handle, info);
  decoded = std::move(bitmap);
  return Ok;
}

// Each call opens a new reader over the same bytes and switches to directory index. An index past
// the last page makes setDirectory fail, giving GenericError. A bad_alloc anywhere inside comes
// back as OutOfMemory.
GpStatus LoadTiffPage(std::span<const std::uint8_t> file, UINT index,
                      std::unique_ptr<Bitmap>& page) {
  try {
    TiffReader reader;
    if (const GpStatus status = reader.Open(file); status != Ok) return status;
    if (reader.Library().setDirectory(reader.Handle(), index) != 1) return GenericError;
    return DecodePage(reader, page);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

// Holds its own copy of the file, because each page load opens a reader on these bytes and the
// reader needs them to outlive it.
class TiffPages final : public FrameSource {
 public:
  explicit TiffPages(std::vector<std::uint8_t> file) : file_(std::move(file)) {}
  GpStatus Load(UINT index, std::unique_ptr<Bitmap>& page) override {
    return LoadTiffPage(file_, index, page);
  }

 private:
  std::vector<std::uint8_t> file_;
};

}  // namespace

GpStatus DecodeTiff(const DecodeRequest& request, std::unique_ptr<Bitmap>& decoded) {
  try {
    TiffReader reader;
    if (const GpStatus status = reader.Open(request.file); status != Ok) return status;
    // After opening, libtiff's current directory is the first one, so DecodePage below decodes
    // page 0.
    const tdir_t count = reader.Library().numberOfDirectories(reader.Handle());
    if (count == 0) return GenericError;
    std::unique_ptr<Bitmap> bitmap;
    if (const GpStatus status = DecodePage(reader, bitmap); status != Ok) return status;
    AttachFileProperties(request.file, *bitmap);
    std::unique_ptr<FrameSource> pages;
    // Only files with more than one page keep a copy for later pages. A single page still gets a
    // frame set with a count of 1 and no source.
    if (count > 1) {
      pages = std::make_unique<TiffPages>(
          std::vector<std::uint8_t>(request.file.begin(), request.file.end()));
    }
    bitmap->Info().frames = std::make_shared<const FrameSet>(
        FrameDimensionPage, static_cast<UINT>(count), std::move(pages));
    decoded = std::move(bitmap);
    return Ok;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

}  // namespace vantrel::platform::gdiplus
