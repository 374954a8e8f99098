// BMP and ICO through the companion module's image readers. The module tells the pixels; the
// file's own header tells what it stored (bits per pixel, resolution), so that a 24-bit BMP
// stays 24bppRGB and a 4-bit one 4bppIndexed although Qt widens both. A 16-bit BMP keeps its
// layout: 16bppRGB555 (no masks, or 5-5-5 masks), 16bppRGB565 or 16bppARGB1555 (5-5-5 with
// the alpha mask 0x8000); other masks have no 16-bit format and become 32bppRGB (32bppARGB
// with an alpha mask), their channels widened by repeating their bits. An icon gives its
// largest picture (by its directory) as 32bppARGB.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/gdiplus/decoding/decoded_image_p.h"
#include "platform/gdiplus/decoding/image_decoders.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"
#include "platform/gdiplus/qt_module/qt_module_loader.h"

namespace vantrel::platform::gdiplus {
namespace {

std::uint32_t LittleEndian(std::span<const std::uint8_t> file, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | file[at + i];
  return value;
}

constexpr std::uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;

struct BmpHeader {
  bool known = false;
  std::int64_t width = 0;
  std::int64_t height = 0;
  int bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t pixelOffset = 0;
  std::int32_t dotsPerMetreX = 0;
  std::int32_t dotsPerMetreY = 0;
  // Red, green, blue and alpha of a file with bit fields; 0 for what it does not give.
  std::uint32_t masks[4] = {};
};

BmpHeader ReadBmpHeader(std::span<const std::uint8_t> file) {
  BmpHeader header;
  if (file.size() < 18) return header;
  header.pixelOffset = LittleEndian(file, 10, 4);
  const std::uint32_t infoSize = LittleEndian(file, 14, 4);
  if (infoSize == 12 && file.size() >= 26) {
    header.known = true;
    header.width = LittleEndian(file, 18, 2);
    header.height = LittleEndian(file, 20, 2);
    header.bitCount = static_cast<int>(LittleEndian(file, 24, 2));
  } else if (infoSize >= 40 && file.size() >= 46) {
    header.known = true;
    header.width = static_cast<std::int32_t>(LittleEndian(file, 18, 4));
    header.height = static_cast<std::int32_t>(LittleEndian(file, 22, 4));
    if (header.height < 0) header.height = -header.height;  // top row first
    header.bitCount = static_cast<int>(LittleEndian(file, 28, 2));
    header.compression = LittleEndian(file, 30, 4);
    header.dotsPerMetreX = static_cast<std::int32_t>(LittleEndian(file, 38, 4));
    header.dotsPerMetreY = static_cast<std::int32_t>(LittleEndian(file, 42, 4));
    // The masks follow the 40 bytes every such header starts with: in the header itself when
    // it is longer, else right after it. Alpha is the fourth from a 56-byte header on, or
    // when the compression says four masks follow.
    const bool bitFields =
        header.compression == kBitFields || header.compression == kAlphaBitFields;
    const std::size_t maskCount =
        !bitFields ? 0 : infoSize >= 56 || header.compression == kAlphaBitFields ? 4 : 3;
    for (std::size_t i = 0; i < maskCount && 54 + 4 * (i + 1) <= file.size(); ++i) {
      header.masks[i] = LittleEndian(file, 54 + 4 * i, 4);
    }
  }
  return header;
}

// Qt reads what a cut file holds and keeps the rest of the picture as its memory happened to
// be; an uncompressed file must hold every row it claims.
GpStatus CheckBmpHeader(const BmpHeader& header, std::size_t fileSize) {
  if (!header.known) return Ok;  // Qt judges
  if (header.width < 0 || !DecodedSizeAllowed(std::max<std::int64_t>(header.width, 1),
                                              std::max<std::int64_t>(header.height, 1))) {
    return kTooLarge;
  }
  if (header.compression != kRgb && header.compression != kBitFields &&
      header.compression != kAlphaBitFields) {
    return Ok;
  }
  const std::int64_t rowBytes = (header.width * header.bitCount + 31) / 32 * 4;
  const std::int64_t end = std::int64_t{header.pixelOffset} + rowBytes * header.height;
  return end <= static_cast<std::int64_t>(fileSize) ? Ok : kDamagedFile;
}

// The icon directory's largest picture whose bytes lie within the file (a size byte of 0
// means 256), or -1 when there is none. Only the directory is read here; Qt reads the picture.
int LargestIcon(std::span<const std::uint8_t> file) {
  if (file.size() < 6) return -1;
  const std::size_t count = LittleEndian(file, 4, 2);
  int best = -1;
  int bestArea = 0;
  for (std::size_t i = 0; i < count && 6 + 16 * (i + 1) <= file.size(); ++i) {
    const std::size_t entry = 6 + 16 * i;
    const int width = file[entry] == 0 ? 256 : file[entry];
    const int height = file[entry + 1] == 0 ? 256 : file[entry + 1];
    const std::uint64_t size = LittleEndian(file, entry + 8, 4);
    const std::uint64_t offset = LittleEndian(file, entry + 12, 4);
    if (size == 0 || offset + size > file.size()) continue;
    if (width * height > bestArea) {
      best = static_cast<int>(i);
      bestArea = width * height;
    }
  }
  return best;
}

// The 16-bit format a BMP stores its pixels in; 0 when it is none of the three.
PixelFormat SixteenBitFormat(const BmpHeader& header) {
  if (header.bitCount != 16) return 0;
  if (header.compression == kRgb) return PixelFormat16bppRGB555;
  if (header.compression != kBitFields && header.compression != kAlphaBitFields) return 0;
  const auto [red, green, blue, alpha] = header.masks;
  if (red == 0x7C00 && green == 0x03E0 && blue == 0x001F) {
    return alpha == 0 ? PixelFormat16bppRGB555 : alpha == 0x8000 ? PixelFormat16bppARGB1555 : 0;
  }
  if (red == 0xF800 && green == 0x07E0 && blue == 0x001F && alpha == 0) {
    return PixelFormat16bppRGB565;
  }
  return 0;
}

struct Reception {
  bool icon = false;
  BmpHeader header;
  std::unique_ptr<Bitmap> bitmap;
};

PixelFormat FormatFor(const VantrelQtDecoded& image, const Reception& reception) {
  if (reception.icon) return PixelFormat32bppARGB;
  switch (image.layout) {
    case VANTREL_QT_DECODED_MONO:
      return PixelFormat1bppIndexed;
    case VANTREL_QT_DECODED_INDEXED8:
      // Indices of a 4-bit file are below 16 whatever its table says.
      return reception.header.bitCount >= 1 && reception.header.bitCount <= 4
                 ? PixelFormat4bppIndexed
                 : PixelFormat8bppIndexed;
    case VANTREL_QT_DECODED_RGB32: {
      if (reception.header.bitCount == 24) return PixelFormat24bppRGB;
      const PixelFormat sixteen = SixteenBitFormat(reception.header);
      return sixteen != 0 && !HasAlphaChannel(sixteen) ? sixteen : PixelFormat32bppRGB;
    }
    default:
      // Qt's alpha comes from the file's alpha mask, which only 1-5-5-5 has among the three.
      return SixteenBitFormat(reception.header) == PixelFormat16bppARGB1555
                 ? PixelFormat16bppARGB1555
                 : PixelFormat32bppARGB;
  }
}

// The file's 16-bit word back from Qt's 0xAARRGGBB. Qt 6.4 widens a channel by shifting
// (5 bits to v << 3, the alpha bit to 0x80), later versions by repeating its bits; either way
// the channel's top bits are the file's value. Rounding to the nearest, as the row conversion
// does, would change shifted values, so the top bits are taken as they are.
std::uint16_t StoredWord(std::uint32_t word, PixelFormat format) {
  const std::uint32_t red = word >> 16 & 0xFF, green = word >> 8 & 0xFF, blue = word & 0xFF;
  if (format == PixelFormat16bppRGB565) {
    return static_cast<std::uint16_t>(red >> 3 << 11 | green >> 2 << 5 | blue >> 3);
  }
  const std::uint32_t alpha = format == PixelFormat16bppARGB1555 ? word >> 31 : 0;
  return static_cast<std::uint16_t>(alpha << 15 | red >> 3 << 10 | green >> 3 << 5 | blue >> 3);
}

void CopyRow(const std::uint8_t* from, std::uint8_t* to, int width, PixelFormat format) {
  switch (format) {
    case PixelFormat1bppIndexed:
      std::memcpy(to, from, (static_cast<std::size_t>(width) + 7) / 8);
      return;
    case PixelFormat4bppIndexed:
      for (int x = 0; x < width; ++x) {
        const std::uint8_t index = from[x] & 0xF;
        to[x / 2] = x % 2 ? static_cast<std::uint8_t>(to[x / 2] | index)
                          : static_cast<std::uint8_t>(index << 4);
      }
      return;
    case PixelFormat8bppIndexed:
      std::memcpy(to, from, static_cast<std::size_t>(width));
      return;
    case PixelFormat24bppRGB:
      for (int x = 0; x < width; ++x) std::memcpy(to + 3 * x, from + 4 * x, 3);
      return;
    case PixelFormat16bppRGB555:
    case PixelFormat16bppRGB565:
    case PixelFormat16bppARGB1555:
      for (int x = 0; x < width; ++x) {
        std::uint32_t word = 0;
        std::memcpy(&word, from + 4 * x, 4);
        const std::uint16_t stored = StoredWord(word, format);
        to[2 * x] = static_cast<std::uint8_t>(stored);
        to[2 * x + 1] = static_cast<std::uint8_t>(stored >> 8);
      }
      return;
    default:  // native 32-bit words are the 32-bit formats' own bytes
      std::memcpy(to, from, static_cast<std::size_t>(width) * 4);
      return;
  }
}

// Qt 6.4 widens a bit-field channel of fewer than 8 bits by shifting, so that its largest value
// falls short of 255 (4-bit white reads 0xF0, a full 4-bit alpha is not opaque). The top bits
// are the file's value; they are widened again here by repeating them, as the 16-bit formats
// read. Alpha counts only where Qt gave it.
void RepeatShortChannels(const BmpHeader& header, const HeldPixels& memory) {
  if (header.compression != kBitFields && header.compression != kAlphaBitFields) return;
  constexpr int kBytes[] = {2, 1, 0, 3};  // red, green, blue, alpha in B, G, R, A
  int bits[4] = {};
  bool any = false;
  const int channels = memory.format == PixelFormat32bppARGB ? 4 : 3;
  for (int c = 0; c < channels; ++c) {
    const std::uint32_t mask = header.masks[c];
    if (mask == 0) continue;
    const std::uint32_t value = mask >> std::countr_zero(mask);
    if ((value & (value + 1)) != 0) continue;  // not one run of bits
    bits[c] = std::popcount(value);
    any = any || bits[c] < 8;
  }
  if (!any) return;
  for (int y = 0; y < memory.height; ++y) {
    std::uint8_t* pixel = memory.Row(y);
    for (int x = 0; x < memory.width; ++x, pixel += 4) {
      for (int c = 0; c < channels; ++c) {
        if (bits[c] == 0 || bits[c] >= 8) continue;
        const std::uint32_t value = pixel[kBytes[c]] >> (8 - bits[c]);
        std::uint32_t repeated = 0;
        int filled = 0;
        for (; filled < 8; filled += bits[c]) repeated = repeated << bits[c] | value;
        pixel[kBytes[c]] = static_cast<std::uint8_t>(repeated >> (filled - 8));
      }
    }
  }
}

std::int32_t Take(void* context, const VantrelQtDecoded* image) {
  auto& reception = *static_cast<Reception*>(context);
  try {
    if (image == nullptr || !DecodedSizeAllowed(image->width, image->height)) return kTooLarge;
    if (image->layout < VANTREL_QT_DECODED_MONO || image->layout > VANTREL_QT_DECODED_ARGB32) {
      return GenericError;
    }
    const bool indexed = image->layout <= VANTREL_QT_DECODED_INDEXED8;
    // The palette covers every index a pixel may hold.
    if (indexed && image->paletteSize == 0) return kDamagedFile;
    const PixelFormat format = FormatFor(*image, reception);
    auto bitmap = std::make_unique<Bitmap>(image->width, image->height, format);
    const HeldPixels memory = bitmap->Memory();
    for (int y = 0; y < image->height; ++y) {
      CopyRow(image->scan0 + y * image->stride, memory.scan0 + y * memory.stride, image->width,
              format);
    }
    if (!reception.icon &&
        (format == PixelFormat32bppRGB || format == PixelFormat32bppARGB)) {
      RepeatShortChannels(reception.header, memory);
    }
    ImageInfo& info = bitmap->Info();
    info.fileFlags = kDecodedFlags | ImageFlagsColorSpaceRGB;
    if (HasAlphaChannel(format)) info.fileFlags |= ImageFlagsHasAlpha;
    if (indexed) {
      const std::size_t full = std::size_t{1} << BitsPerPixelOf(format);
      info.palette.assign(image->palette, image->palette + std::min(image->paletteSize, full));
      info.paletteFlags = 0;
      // A short table still gives every index a colour.
      info.palette.resize(full, 0xFF000000);
      for (const ARGB colour : info.palette) {
        if (colour >> 24 != 0xFF) info.paletteFlags |= PaletteFlagsHasAlpha;
      }
    }
    reception.bitmap = std::move(bitmap);
    return Ok;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (...) {
    return GenericError;
  }
}

GpStatus ReadThroughModule(const DecodeRequest& request, bool icon,
                           std::unique_ptr<Bitmap>& decoded) {
  const VantrelQtModuleTable* module = QtModule();
  if (module == nullptr || !QtModuleHas(*module, &VantrelQtModuleTable::readImage)) {
    return GenericError;
  }
  Reception reception;
  reception.icon = icon;
  const int index = icon ? LargestIcon(request.file) : 0;
  if (index < 0) return kDamagedFile;
  if (!icon) {
    reception.header = ReadBmpHeader(request.file);
    if (const GpStatus status = CheckBmpHeader(reception.header, request.file.size());
        status != Ok) {
      return status;
    }
  }
  const auto status = static_cast<GpStatus>(
      module->readImage(request.file.data(), request.file.size(), icon ? "ico" : "bmp", index,
                        kMaxDecodedSide, kMaxDecodedPixels, Take, &reception));
  if (status != Ok) return status;
  if (reception.bitmap == nullptr) return GenericError;
  ImageInfo& info = reception.bitmap->Info();
  info.rawFormat = icon ? ImageFormatIcon : ImageFormatBMP;
  if (!icon) {
    SetDotsPerMetre(info, reception.header.dotsPerMetreX, reception.header.dotsPerMetreY);
  }
  decoded = std::move(reception.bitmap);
  return Ok;
}

}  // namespace

GpStatus DecodeBmp(const DecodeRequest& request, std::unique_ptr<Bitmap>& decoded) {
  return ReadThroughModule(request, false, decoded);
}

GpStatus DecodeIco(const DecodeRequest& request, std::unique_ptr<Bitmap>& decoded) {
  return ReadThroughModule(request, true, decoded);
}

}  // namespace vantrel::platform::gdiplus
