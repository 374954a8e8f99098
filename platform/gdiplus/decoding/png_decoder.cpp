// PNG through libpng. Pixels come out as the file stores them: palette and grey images of up to
// 8 bits stay indexed (2-bit samples widened to 4-bit indices, the nearest format), 16-bit
// samples stay 16-bit (48bppRGB, 64bppARGB; grey 16 as 48bppRGB, which every caller can
// read, unlike 16bppGrayScale), and alpha stays straight. No gamma or colour correction is
// applied unless the caller asks for colour management.
//
// 16-bit pixels are held as little-endian samples in B, G, R(, A) order, the 8-bit formats'
// order widened, full range (0-65535).
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/gdiplus/decoding/decoded_image_p.h"
#include "platform/gdiplus/decoding/image_decoders.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"

namespace vantrel::platform::gdiplus {
namespace {

struct PngSource {
  std::span<const std::uint8_t> file;
  std::size_t at = 0;
};

// Errors leave by longjmp to the phase that runs; warnings are dropped.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Ignore(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->file.size() - source->at) png_error(png, "truncated");
  std::memcpy(data, source->file.data() + source->at, length);
  source->at += length;
}

// How libpng's rows become the bitmap's.
struct Plan {
  PixelFormat format = PixelFormat32bppARGB;
  bool widenTwoBit = false;  // 2-bit samples into 4-bit indices
  bool toRgb = false;        // grey samples repeated into three
  bool toAlpha = false;      // a tRNS colour becomes an alpha channel
  bool bgr = false;
  bool swap16 = false;       // 16-bit samples little-endian
};

Plan PlanFor(int colourType, int bitDepth, bool hasTrns) {
  Plan plan;
  const bool sixteen = bitDepth == 16;
  switch (colourType) {
    case PNG_COLOR_TYPE_PALETTE:
    case PNG_COLOR_TYPE_GRAY:
      if (!sixteen) {
        plan.format = bitDepth == 1   ? PixelFormat1bppIndexed
                      : bitDepth == 8 ? PixelFormat8bppIndexed
                                      : PixelFormat4bppIndexed;
        plan.widenTwoBit = bitDepth == 2;
        return plan;
      }
      plan.toRgb = true;
      plan.toAlpha = hasTrns;
      plan.format = hasTrns ? PixelFormat64bppARGB : PixelFormat48bppRGB;
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      plan.toRgb = true;
      plan.format = sixteen ? PixelFormat64bppARGB : PixelFormat32bppARGB;
      break;
    case PNG_COLOR_TYPE_RGB:
      plan.toAlpha = hasTrns;
      plan.format = sixteen ? (hasTrns ? PixelFormat64bppARGB : PixelFormat48bppRGB)
                            : (hasTrns ? PixelFormat32bppARGB : PixelFormat24bppRGB);
      break;
    default:  // RGBA
      plan.format = sixteen ? PixelFormat64bppARGB : PixelFormat32bppARGB;
      break;
  }
  plan.bgr = true;
  plan.swap16 = sixteen;
  return plan;
}

// Only plain data lives in these frames, so libpng's longjmp skips no destructor.
bool ReadHeader(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  return true;
}

bool ReadRows(png_structp png, png_infop info, const Plan& plan, png_bytepp rows,
              std::size_t rowCapacity) {
  if (setjmp(png_jmpbuf(png))) return false;
  if (plan.toAlpha) png_set_tRNS_to_alpha(png);
  if (plan.toRgb) png_set_gray_to_rgb(png);
  if (plan.bgr) png_set_bgr(png);
  if (plan.swap16) png_set_swap(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) > rowCapacity) return false;
  png_read_image(png, rows);
  return true;
}

bool ReadEnd(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_end(png, info);
  return true;
}

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// 2-bit indices, four a byte, into 4-bit ones, two a byte (the rows were read in place, so
// each row is widened from its end).
void WidenTwoBitRows(const HeldPixels& memory) {
  for (int y = 0; y < memory.height; ++y) {
    std::uint8_t* row = memory.scan0 + y * memory.stride;
    for (int x = memory.width - 1; x >= 0; --x) {
      const int index = (row[x / 4] >> (6 - 2 * (x % 4))) & 3;
      std::uint8_t& out = row[x / 2];
      out = x % 2 ? static_cast<std::uint8_t>((out & 0xF0) | index)
                  : static_cast<std::uint8_t>((out & 0x0F) | index << 4);
    }
  }
}

int IndexAt(const HeldPixels& memory, int x, int y) {
  const std::uint8_t* row = memory.scan0 + y * memory.stride;
  switch (BitsPerPixelOf(memory.format)) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    default: return row[x];
  }
}

// Every index a pixel uses has a colour, even in a file whose palette is too short.
void CoverIndices(const HeldPixels& memory, std::vector<ARGB>& palette) {
  const std::size_t full = std::size_t{1} << BitsPerPixelOf(memory.format);
  if (palette.size() >= full) return;
  int highest = 0;
  for (int y = 0; y < memory.height; ++y) {
    for (int x = 0; x < memory.width; ++x) highest = std::max(highest, IndexAt(memory, x, y));
  }
  if (static_cast<std::size_t>(highest) >= palette.size()) palette.resize(highest + 1, 0xFF000000);
}

void SetPalette(png_structp png, png_infop info, int colourType, int bitDepth, ImageInfo& image) {
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  png_color_16p transparent = nullptr;
  png_get_tRNS(png, info, &alphas, &alphaCount, &transparent);
  // The file's palette replaces the one a new indexed bitmap starts with.
  std::vector<ARGB>& palette = image.palette;
  palette.clear();
  image.paletteFlags = 0;
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    for (int i = 0; i < count; ++i) {
      const ARGB alpha = alphas != nullptr && i < alphaCount ? alphas[i] : 0xFF;
      palette.push_back(alpha << 24 | ARGB{colours[i].red} << 16 | ARGB{colours[i].green} << 8 |
                        colours[i].blue);
    }
  } else {
    const int levels = 1 << bitDepth;
    for (int i = 0; i < levels; ++i) {
      const ARGB grey = static_cast<ARGB>(i * 255 / (levels - 1));
      palette.push_back(0xFF000000 | grey << 16 | grey << 8 | grey);
    }
    if (transparent != nullptr && transparent->gray < levels) palette[transparent->gray] &= 0xFFFFFF;
    image.paletteFlags |= PaletteFlagsGrayScale;
  }
  for (const ARGB colour : palette) {
    const ARGB alpha = colour >> 24;
    if (alpha != 0xFF) image.paletteFlags |= PaletteFlagsHasAlpha;
    if (alpha != 0xFF) image.fileFlags |= ImageFlagsHasAlpha;
    if (alpha != 0xFF && alpha != 0) image.fileFlags |= ImageFlagsHasTranslucent;
  }
}

PROPID TextPropertyId(std::string_view keyword) {
  struct Known {
    std::string_view keyword;
    PROPID id;
  };
  static constexpr Known kKnown[] = {
      {"Title", 0x0320},     {"Author", 0x013B},   {"Description", 0x010E},
      {"Copyright", 0x8298}, {"Software", 0x0131}, {"Creation Time", 0x0132},
  };
  for (const Known& known : kKnown) {
    if (known.keyword == keyword) return known.id;
  }
  return 0;
}

void AddProperty(ImageInfo& image, PropertyValue property) {
  for (const PropertyValue& held : image.properties) {
    if (held.id == property.id) return;  // the first chunk of a kind wins
  }
  image.properties.push_back(std::move(property));
}

void SetProperties(png_structp png, png_infop info, ImageInfo& image) {
  png_fixed_point gamma = 0;
  if (png_get_gAMA_fixed(png, info, &gamma) != 0 && gamma > 0) {
    // As GDI+ gives it: 100000 over the file's value, so 2.2 for the usual 45455.
    PropertyValue property{0x0301, PropertyTagTypeRational, std::vector<std::uint8_t>(8)};
    const std::uint32_t fraction[2] = {100000, static_cast<std::uint32_t>(gamma)};
    std::memcpy(property.value.data(), fraction, sizeof fraction);
    AddProperty(image, std::move(property));
  }
  png_textp texts = nullptr;
  int count = 0;
  png_get_text(png, info, &texts, &count);
  for (int i = 0; i < count; ++i) {
    const PROPID id = texts[i].key != nullptr ? TextPropertyId(texts[i].key) : 0;
    if (id == 0 || texts[i].text == nullptr) continue;
    const std::string_view text(texts[i].text);
    const bool utf8 = texts[i].compression >= PNG_ITXT_COMPRESSION_NONE;
    AddProperty(image, TextProperty(id, utf8 ? std::string(text) : Latin1ToUtf8(text)));
  }
}

}  // namespace

GpStatus DecodePng(const DecodeRequest& request, std::unique_ptr<Bitmap>& decoded) {
  PngSource source{request.file};
  PngReader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
  if (reader.png == nullptr) return OutOfMemory;
  reader.info = png_create_info_struct(reader.png);
  if (reader.info == nullptr) return OutOfMemory;
  png_set_read_fn(reader.png, &source, ReadBytes);
  // The library's own limits decide (below), so that every format answers them alike.
  png_set_user_limits(reader.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  if (!ReadHeader(reader.png, reader.info)) return kDamagedFile;

  const png_uint_32 width = png_get_image_width(reader.png, reader.info);
  const png_uint_32 height = png_get_image_height(reader.png, reader.info);
  const int colourType = png_get_color_type(reader.png, reader.info);
  const int bitDepth = png_get_bit_depth(reader.png, reader.info);
  if (!DecodedSizeAllowed(width, height)) return kTooLarge;
  const bool hasTrns = png_get_valid(reader.png, reader.info, PNG_INFO_tRNS) != 0;
  const Plan plan = PlanFor(colourType, bitDepth, hasTrns);

  auto bitmap = std::make_unique<Bitmap>(static_cast<int>(width), static_cast<int>(height),
                                         plan.format);
  const HeldPixels memory = bitmap->Memory();
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = memory.scan0 + y * memory.stride;
  if (!ReadRows(reader.png, reader.info, plan, rows.data(), static_cast<std::size_t>(memory.stride))) {
    return kDamagedFile;
  }
  // The pixels are whole; what follows them (late text, the end chunk) is taken if it reads.
  ReadEnd(reader.png, reader.info);

  ImageInfo& image = bitmap->Info();
  image.rawFormat = ImageFormatPNG;
  const bool grey = (colourType & PNG_COLOR_MASK_COLOR) == 0;
  image.fileFlags = kDecodedFlags | (grey ? ImageFlagsColorSpaceGRAY : ImageFlagsColorSpaceRGB);
  if ((colourType & PNG_COLOR_MASK_ALPHA) != 0 || (hasTrns && !IsIndexedFormat(plan.format))) {
    image.fileFlags |= ImageFlagsHasAlpha;
  }
  if (IsIndexedFormat(plan.format)) {
    if (plan.widenTwoBit) WidenTwoBitRows(memory);
    SetPalette(reader.png, reader.info, colourType, bitDepth, image);
    CoverIndices(memory, image.palette);
  }
  png_uint_32 dotsX = 0, dotsY = 0;
  int unit = 0;
  if (png_get_pHYs(reader.png, reader.info, &dotsX, &dotsY, &unit) != 0 &&
      unit == PNG_RESOLUTION_METER) {
    SetDotsPerMetre(image, dotsX, dotsY);
  }
  SetProperties(reader.png, reader.info, image);

  if (request.colourManaged) {
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(reader.png, reader.info, &name, &compression, &profile, &length) != 0 &&
        profile != nullptr && length > 0) {
      if (const GpStatus status = ConvertToSrgb({profile, length}, *bitmap); status != Ok) {
        return status;
      }
    }
  }
  decoded = std::move(bitmap);
  return Ok;
}

}  // namespace vantrel::platform::gdiplus
