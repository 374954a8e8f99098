// The decoders directly: every PNG colour type and bit depth, JPEG colour spaces, BMP and ICO
// through the companion module, each in the pixel format the file stores, with its palette,
// resolution, flags and properties.
#include <gtest/gtest.h>

#include <zlib.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>
#include <bit>
#include <cstring>
#include <memory>

#include "platform/gdiplus/decoding/image_decoders.h"
#include "platform/gdiplus/objects/bitmap_lock.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"
#include "tests/platform/gdiplus/test_files.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

// Outcome of one decode; the status starts as a failure so that a result no decoder touched never
// reads as success.
struct Decoded {
  GpStatus status = GenericError;
  std::unique_ptr<Bitmap> bitmap;
};

// Runs the decoder with or without colour management and checks that a bitmap comes back exactly
// when the status is Ok, so tests can then dereference the bitmap after asserting Ok.
Decoded Decode(const FileData& file, bool colourManaged = false) {
  Decoded decoded;
  decoded.status = DecodeImage({file, colourManaged}, decoded.bitmap);
  EXPECT_EQ(decoded.bitmap != nullptr, decoded.status == Ok);
  return decoded;
}

// Reads a palette index from packed rows, most significant bits first. For example, at 1 bit per
// pixel x = 10 reads byte 1 and shifts it by 7 - 2 = 5. At 4 bits per pixel x = 3 reads the low
// nibble of byte 1. Any other depth is taken as one byte per pixel.
int IndexAt(const HeldPixels& memory, int x, int y) {
  const std::uint8_t* row = memory.scan0 + y * memory.stride;
  switch (BitsPerPixelOf(memory.format)) {
    // Bit 7 of each byte holds the leftmost of its eight pixels.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    // Even x takes the high nibble and odd x the low one.
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    default: return row[x];
  }
}

// A pixel's channels in the format's own depth.
struct Channels {
  // Each channel holds a value at the depth of the format it came from: 0 to 255 for 8-bit
  // formats, 0 to 65535 for 16-bit ones. Comparing channels therefore needs expectations at that
  // same depth.
  std::uint32_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Channels&) const = default;
};

// Lets gtest print a Channels value in failure messages and in streamed context such as `<<
// pixel`.
std::ostream& operator<<(std::ostream& out, const Channels& c) {
  return out << "(r " << c.r << ", g " << c.g << ", b " << c.b << ", a " << c.a << ")";
}

// Decodes one pixel of a non-indexed format into straight channels. The bytes are stored blue
// first; 16-bit channels are little-endian words. Formats with no alpha channel report full alpha.
Channels ColourAt(const HeldPixels& memory, int x, int y) {
  const std::uint8_t* row = memory.scan0 + y * memory.stride;
  // Joins two bytes into a little-endian 16-bit value, with the low byte first.
  auto wide = [&](int at) { return std::uint32_t{row[at]} | std::uint32_t{row[at + 1]} << 8; };
  switch (memory.format) {
    case PixelFormat24bppRGB: {
      const std::uint8_t* p = row + 3 * x;
      // 24-bit pixels are stored blue, green, red, so the byte order is reversed into r, g, b.
      return {p[2], p[1], p[0], 255};
    }
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB: {
      const std::uint8_t* p = row + 4 * x;
      // 32bppRGB keeps a fourth byte that does not count as alpha, so that byte is ignored and
      // full opacity is reported.
      return {p[2], p[1], p[0], memory.format == PixelFormat32bppRGB ? 255u : p[3]};
    }
    case PixelFormat48bppRGB:
      // Six bytes a pixel, as three 16-bit words: blue at offset 0, green at 2, red at 4.
      return {wide(6 * x + 4), wide(6 * x + 2), wide(6 * x), 65535};
    case PixelFormat64bppARGB:
      // Eight bytes a pixel, with the alpha word last at offset 6.
      return {wide(8 * x + 4), wide(8 * x + 2), wide(8 * x), wide(8 * x + 6)};
    default:
      // Indexed and 16-bit formats have no channel reading here. The failure is recorded and zero
      // channels are returned, so the comparison also fails.
      ADD_FAILURE() << "no colour format: " << std::hex << memory.format;
      return {};
  }
}

// What the file's samples say of a pixel, for files that are not indexed.
Channels ExpectedColour(const PngFile& file, int x, int y) {
  // The samples are laid out pixel after pixel, each pixel holding `channels` samples. For
  // example, RGB pixel (1, 0) starts at sample 3.
  const int channels = ChannelsOf(file.colourType);
  const std::uint16_t* s = file.samples.data() + (static_cast<std::size_t>(y) * file.width + x) * channels;
  // Opaque alpha at the file's depth, used for colour types that carry no alpha sample.
  const std::uint32_t full = file.bitDepth == 16 ? 65535 : 255;
  switch (file.colourType) {
    case PNG_COLOR_TYPE_GRAY: return {s[0], s[0], s[0], full};
    case PNG_COLOR_TYPE_GRAY_ALPHA: return {s[0], s[0], s[0], s[1]};
    case PNG_COLOR_TYPE_RGB: return {s[0], s[1], s[2], full};
    // Only RGB_ALPHA reaches this branch, among the types MakePng is called with for non-indexed
    // files.
    default: return {s[0], s[1], s[2], s[3]};
  }
}

// Samples that use the whole range of the depth and differ from pixel to pixel and channel to
// channel; palette files get a palette of every index the depth allows.
PngFile MakePng(int colourType, int bitDepth, int width, int height, bool interlaced = false) {
  PngFile file;
  file.width = width;
  file.height = height;
  file.colourType = colourType;
  file.bitDepth = bitDepth;
  file.interlaced = interlaced;
  const int channels = ChannelsOf(colourType);
  // The number of distinct sample values at this depth. For example, depth 2 gives 4, and depth 16
  // gives 65536.
  const std::uint32_t levels = 1u << bitDepth;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        // The odd multipliers and the x*y term make neighbouring pixels and channels differ.
        // Taking the value modulo `levels` keeps every sample within the depth.
        const std::uint32_t value = static_cast<std::uint32_t>(x * 2311 + y * 977 + c * 4099 + x * y * 13);
        // A 16-bit store holds any depth up to 16.
        file.samples.push_back(static_cast<std::uint16_t>(value % levels));
      }
    }
  }
  // The palette has exactly `levels` entries, so every sample value is a valid index. Entry i is
  // {3i, 255 - i, 7i} truncated to bytes; for example, entry 1 is {3, 254, 7}.
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    for (std::uint32_t i = 0; i < levels; ++i) {
      file.palette.push_back({static_cast<png_byte>(i * 3), static_cast<png_byte>(255 - i),
                              static_cast<png_byte>(i * 7)});
    }
  }
  return file;
}

// The table pairs each PNG colour type and depth with the pixel format the decoder must choose.
// Note that 2-bit files widen to 4 bits per pixel, 16-bit grey becomes 48bppRGB, and grey with
// alpha becomes ARGB.
TEST(PngDecoder, EveryColourTypeAndDepthKeepsItsSamplesInTheFormatItStores) {
  const struct {
    int line;
    int colourType;
    int bitDepth;
    bool interlaced;
    PixelFormat format;
  } cases[] = {
      {__LINE__, PNG_COLOR_TYPE_PALETTE, 1, false, PixelFormat1bppIndexed},
      {__LINE__, PNG_COLOR_TYPE_PALETTE, 2, false, PixelFormat4bppIndexed},
      {__LINE__, PNG_COLOR_TYPE_PALETTE, 4, false, PixelFormat4bppIndexed},
      {__LINE__, PNG_COLOR_TYPE_PALETTE, 8, false, PixelFormat8bppIndexed},
      {__LINE__, PNG_COLOR_TYPE_GRAY, 1, false, PixelFormat1bppIndexed},
      {__LINE__, PNG_COLOR_TYPE_GRAY, 2, false, PixelFormat4bppIndexed},
      {__LINE__, PNG_COLOR_TYPE_GRAY, 4, false, PixelFormat4bppIndexed},
      {__LINE__, PNG_COLOR_TYPE_GRAY, 8, false, PixelFormat8bppIndexed},
      {__LINE__, PNG_COLOR_TYPE_GRAY, 16, false, PixelFormat48bppRGB},
      {__LINE__, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, PixelFormat32bppARGB},
      {__LINE__, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, PixelFormat64bppARGB},
      {__LINE__, PNG_COLOR_TYPE_RGB, 8, false, PixelFormat24bppRGB},
      {__LINE__, PNG_COLOR_TYPE_RGB, 16, false, PixelFormat48bppRGB},
      {__LINE__, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, PixelFormat32bppARGB},
      {__LINE__, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, PixelFormat64bppARGB},
      // Interlaced files: the passes put back together.
      {__LINE__, PNG_COLOR_TYPE_PALETTE, 2, true, PixelFormat4bppIndexed},
      {__LINE__, PNG_COLOR_TYPE_GRAY, 1, true, PixelFormat1bppIndexed},
      {__LINE__, PNG_COLOR_TYPE_GRAY_ALPHA, 8, true, PixelFormat32bppARGB},
      {__LINE__, PNG_COLOR_TYPE_RGB, 8, true, PixelFormat24bppRGB},
      {__LINE__, PNG_COLOR_TYPE_RGB_ALPHA, 16, true, PixelFormat64bppARGB},
  };
  for (const auto& row : cases) {
    // Names the table row in every failure inside the loop, since the loop body fails the same way
    // for any row.
    SCOPED_TRACE(::testing::Message() << "line " << row.line);
    // An odd width, so that packed rows end inside a byte.
    const PngFile file = MakePng(row.colourType, row.bitDepth, 13, 11, row.interlaced);
    // WritePng builds the file from the PngFile description, so the expected samples and palette
    // remain available in `file`.
    const Decoded decoded = Decode(WritePng(file));
    ASSERT_EQ(decoded.status, Ok);
    Bitmap& bitmap = *decoded.bitmap;
    // ASSERT rather than EXPECT, because the pixel reads below depend on the format's layout.
    ASSERT_EQ(bitmap.PixelFormatCode(), row.format);
    EXPECT_EQ(bitmap.Width(), 13);
    EXPECT_EQ(bitmap.Height(), 11);
    const ImageInfo& info = bitmap.Info();
    EXPECT_EQ(info.rawFormat, ImageFormatPNG);
    // In PNG colour types, bit 2 marks colour and bit 4 marks an alpha channel. Palette files have
    // the colour bit, so they count as RGB.
    const bool grey = (row.colourType & PNG_COLOR_MASK_COLOR) == 0;
    const bool alpha = (row.colourType & PNG_COLOR_MASK_ALPHA) != 0;
    // The flags must match exactly, so the decoder may set no other flag for these plain files.
    EXPECT_EQ(info.fileFlags, ImageFlagsReadOnly | ImageFlagsHasRealPixelSize |
                                  (grey ? ImageFlagsColorSpaceGRAY : ImageFlagsColorSpaceRGB) |
                                  (alpha ? ImageFlagsHasAlpha : 0));
    const HeldPixels memory = bitmap.Memory();
    if (IsIndexedFormat(row.format)) {
      // The palette size follows the file's depth, not the widened format. For example, a 2-bit
      // file decoded to 4bppIndexed still has 4 entries.
      const std::size_t levels = std::size_t{1} << row.bitDepth;
      ASSERT_EQ(info.palette.size(), levels);
      for (std::size_t i = 0; i < levels; ++i) {
        // Grey levels are spread evenly over 0 to 255, as in `i * 255 / (levels - 1)`. For
        // example, with 4 levels, entry 1 is 85, which gives 0xFF555555. Palette files keep their
        // own entries, opaque.
        const ARGB expected =
            grey ? 0xFF000000 | 0x010101u * static_cast<ARGB>(i * 255 / (levels - 1))
                 : 0xFF000000 | ARGB{file.palette[i].red} << 16 | ARGB{file.palette[i].green} << 8 |
                       file.palette[i].blue;
        EXPECT_EQ(info.palette[i], expected) << i;
      }
      // Only grey files set the greyscale flag. Palette files get no palette flags at all, since
      // they carry no alpha here.
      EXPECT_EQ(info.paletteFlags, grey ? UINT{PaletteFlagsGrayScale} : 0u);
    }
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 13; ++x) {
        if (IsIndexedFormat(row.format)) {
          // For indexed formats, the stored index must equal the file's sample, even when the
          // file's depth was widened to 4 bits.
          ASSERT_EQ(IndexAt(memory, x, y), file.samples[y * 13 + x]) << x << "," << y;
        } else {
          // For the other formats, the full-depth channels must match the file's samples exactly,
          // with no rescaling between 8 and 16 bits.
          ASSERT_EQ(ColourAt(memory, x, y), ExpectedColour(file, x, y)) << x << "," << y;
        }
      }
    }
  }
}

TEST(PngDecoder, TransparencyChunksGiveAlphaWherePixelsHaveNone) {
  // Palette entries with their own alpha: fully and half transparent.
  PngFile palette = MakePng(PNG_COLOR_TYPE_PALETTE, 4, 5, 3);
  // Only the first two entries get alpha. Entries past the end of the transparency list must
  // decode as opaque, as the check on entry 2 shows.
  palette.paletteAlpha = {0, 128};
  Decoded decoded = Decode(WritePng(palette));
  ASSERT_EQ(decoded.status, Ok);
  const ImageInfo& paletteInfo = decoded.bitmap->Info();
  EXPECT_EQ(paletteInfo.palette[0] >> 24, 0u);
  EXPECT_EQ(paletteInfo.palette[1] >> 24, 128u);
  EXPECT_EQ(paletteInfo.palette[2] >> 24, 255u);
  // Entry 1 is {3, 254, 7} from MakePng. Half transparency must not premultiply it.
  EXPECT_EQ(paletteInfo.palette[1] & 0xFFFFFF, 0x03FE07u);  // colour kept, straight
  // Any alpha below 255 sets the alpha flag. Alpha values strictly between 0 and 255 also set the
  // translucent flag.
  EXPECT_TRUE(paletteInfo.paletteFlags & PaletteFlagsHasAlpha);
  EXPECT_TRUE(paletteInfo.fileFlags & ImageFlagsHasAlpha);
  EXPECT_TRUE(paletteInfo.fileFlags & ImageFlagsHasTranslucent);

  // A transparent grey level: that palette entry only.
  PngFile grey = MakePng(PNG_COLOR_TYPE_GRAY, 2, 5, 3);
  // In libpng's png_color_16 the fields are index, red, green, blue, gray, so this marks grey
  // level 1 as transparent.
  grey.transparent = png_color_16{0, 0, 0, 0, 1};
  decoded = Decode(WritePng(grey));
  ASSERT_EQ(decoded.status, Ok);
  ASSERT_EQ(decoded.bitmap->Info().palette.size(), 4u);
  // Level 1 of 4 is grey 85. Alpha 0 is set on that entry alone, and its colour is kept.
  EXPECT_EQ(decoded.bitmap->Info().palette[1], 0x00555555u);
  EXPECT_EQ(decoded.bitmap->Info().palette[2], 0xFFAAAAAAu);
  // A grey key makes alpha only 0 or 255, so the image is not translucent.
  EXPECT_FALSE(decoded.bitmap->Info().fileFlags & ImageFlagsHasTranslucent);

  // A transparent RGB colour: an alpha channel, 0 exactly where that colour is.
  PngFile rgb = MakePng(PNG_COLOR_TYPE_RGB, 8, 5, 3);
  // Three samples a pixel, so samples 3 to 5 are pixel (1, 0).
  const png_uint_16 r = rgb.samples[3], g = rgb.samples[4], b = rgb.samples[5];  // pixel (1, 0)
  rgb.transparent = png_color_16{0, r, g, b, 0};
  decoded = Decode(WritePng(rgb));
  ASSERT_EQ(decoded.status, Ok);
  // 24-bit RGB has no room for the key's alpha, so the decoder must widen to ARGB.
  ASSERT_EQ(decoded.bitmap->PixelFormatCode(), PixelFormat32bppARGB);
  const HeldPixels memory = decoded.bitmap->Memory();
  EXPECT_EQ(ColourAt(memory, 1, 0), (Channels{r, g, b, 0}));
  // Pixel (0, 0) has a different colour, so it stays opaque.
  EXPECT_EQ(ColourAt(memory, 0, 0).a, 255u);
  EXPECT_TRUE(decoded.bitmap->Info().fileFlags & ImageFlagsHasAlpha);

  PngFile grey16 = MakePng(PNG_COLOR_TYPE_GRAY, 16, 5, 3);
  // Keys on pixel (0, 0)'s own 16-bit grey value. The result must be 64bppARGB, with alpha in
  // 16-bit units, as the 65535 below shows.
  grey16.transparent = png_color_16{0, 0, 0, 0, grey16.samples[0]};
  decoded = Decode(WritePng(grey16));
  ASSERT_EQ(decoded.status, Ok);
  ASSERT_EQ(decoded.bitmap->PixelFormatCode(), PixelFormat64bppARGB);
  EXPECT_EQ(ColourAt(decoded.bitmap->Memory(), 0, 0).a, 0u);
  EXPECT_EQ(ColourAt(decoded.bitmap->Memory(), 1, 0).a, 65535u);
}

// The file with its palette cut to `entries` colours (libpng writes no such file itself).
FileData WithShortPalette(FileData file, std::uint32_t entries) {
  // Walks the PNG chunks after the 8-byte signature. Each chunk is a 4-byte big-endian length, a
  // 4-byte type, the data, and a 4-byte CRC, which adds 12 bytes to the length. The bound ensures
  // a chunk's header and CRC fit.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = std::uint32_t{file[at]} << 24 | file[at + 1] << 16 |
                                 file[at + 2] << 8 | file[at + 3];
    if (std::memcmp(&file[at + 4], "PLTE", 4) == 0) {
      const std::uint32_t cut = 3 * entries;
      // Drops the palette data from entry `entries` on, along with the old CRC. For example, with
      // 2 entries of an 8-bit palette, this keeps 6 of 768 bytes.
      file.erase(file.begin() + at + 8 + cut, file.begin() + at + 8 + length + 4);
      // Rewrites the length in big-endian form.
      for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(cut >> (24 - 8 * i));
      // The CRC covers the type and the data, but not the length, so the chunk must be reconciled
      // or a reader would reject the file.
      const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, &file[at + 4], cut + 4));
      const std::uint8_t crcBytes[4] = {static_cast<std::uint8_t>(crc >> 24),
                                        static_cast<std::uint8_t>(crc >> 16),
                                        static_cast<std::uint8_t>(crc >> 8),
                                        static_cast<std::uint8_t>(crc)};
      file.insert(file.begin() + at + 8 + cut, crcBytes, crcBytes + 4);
      return file;
    }
    at += 12 + length;
  }
  // The file had no PLTE chunk. The file is returned unchanged, so the test that uses it fails as
  // well.
  ADD_FAILURE() << "no palette";
  return file;
}

TEST(PngDecoder, IndicesBeyondAShortPaletteStillHaveAColour) {
  PngFile file = MakePng(PNG_COLOR_TYPE_PALETTE, 8, 4, 1);
  // Index 200 lies far beyond the two palette entries kept below.
  file.samples = {0, 1, 200, 1};
  const Decoded decoded = Decode(WithShortPalette(WritePng(file), 2));
  ASSERT_EQ(decoded.status, Ok);
  const auto& palette = decoded.bitmap->Info().palette;
  // The palette grows to cover the highest index used in the pixels, which is 200, so it has 201
  // entries.
  ASSERT_EQ(palette.size(), 201u);
  EXPECT_EQ(palette[1], 0xFF03FE07u);
  // Indices that the file gives no colour decode as opaque black.
  EXPECT_EQ(palette[200], 0xFF000000u);
  // The index itself is kept, not clamped into the short palette.
  EXPECT_EQ(IndexAt(decoded.bitmap->Memory(), 2, 0), 200);
}

// The chunk stores dots per metre, and DPI is that value times 0.0254. For example, 3780 gives
// 96.012 and 11811 gives 299.9994. With no chunk, the result falls back to 96 without the real-DPI
// flag.
TEST(PngDecoder, ResolutionComesFromThePhysicalSizeChunk) {
  const struct {
    int line;
    std::optional<png_uint_32> dotsPerMetre;
    float dpi;
    bool real;
  } cases[] = {
      {__LINE__, std::nullopt, 96.0f, false},
      {__LINE__, 3780, 96.012f, true},
      {__LINE__, 11811, 299.9994f, true},
  };
  for (const auto& row : cases) {
    PngFile file = MakePng(PNG_COLOR_TYPE_RGB, 8, 2, 2);
    file.dotsPerMetre = row.dotsPerMetre;
    const Decoded decoded = Decode(WritePng(file));
    ASSERT_EQ(decoded.status, Ok) << "line " << row.line;
    EXPECT_NEAR(decoded.bitmap->Info().dpiX, row.dpi, 1e-3) << "line " << row.line;
    EXPECT_NEAR(decoded.bitmap->Info().dpiY, row.dpi, 1e-3) << "line " << row.line;
    EXPECT_EQ((decoded.bitmap->Info().fileFlags & ImageFlagsHasRealDPI) != 0, row.real)
        << "line " << row.line;
  }
}

// Returns the first property with this id, or null. The pointer refers into `info`, so it is valid
// only while the bitmap lives.
const PropertyValue* FindProperty(const ImageInfo& info, PROPID id) {
  for (const PropertyValue& property : info.properties) {
    if (property.id == id) return &property;
  }
  return nullptr;
}

std::string TextOf(const PropertyValue* property) {
  if (property == nullptr) return "<none>";
  EXPECT_EQ(property->type, PropertyTagTypeASCII);
  EXPECT_FALSE(property->value.empty());
  EXPECT_EQ(property->value.back(), 0);  // terminated
  return {property->value.begin(), property->value.end() - 1};
}

TEST(PngDecoder, TextAndGammaChunksBecomePropertyItems) {
  PngFile file = MakePng(PNG_COLOR_TYPE_RGB, 8, 2, 2);
  // The gAMA chunk stores gamma times 100000.
  file.gamma = 45455;
  file.texts = {
      {"Title", "Sample"},
      {"Description", "A zipped description", PNG_TEXT_COMPRESSION_zTXt},
      {"Author", "\xE4\xBD\x9C\xE8\x80\x85", PNG_ITXT_COMPRESSION_NONE},  // UTF-8 already
      {"Copyright", "\xA9 2026"},                                          // Latin-1
      {"Software", "Vantrel"},
      {"Creation Time", "2026-12-12"},
      {"Comment", "not one of ours"},
      {"Title", "a second title is not taken"},
  };
  const Decoded decoded = Decode(WritePng(file));
  ASSERT_EQ(decoded.status, Ok);
  const ImageInfo& info = decoded.bitmap->Info();
  EXPECT_EQ(TextOf(FindProperty(info, 0x0320)), "Sample");
  EXPECT_EQ(TextOf(FindProperty(info, 0x010E)), "A zipped description");
  EXPECT_EQ(TextOf(FindProperty(info, 0x013B)), "\xE4\xBD\x9C\xE8\x80\x85");
  // The Latin-1 byte 0xA9 must be re-encoded as UTF-8, which gives C2 A9. Text that is already
  // UTF-8, as in the line above, is passed through as it is.
  EXPECT_EQ(TextOf(FindProperty(info, 0x8298)), "\xC2\xA9 2026");
  EXPECT_EQ(TextOf(FindProperty(info, 0x0131)), "Vantrel");
  EXPECT_EQ(TextOf(FindProperty(info, 0x0132)), "2026-12-12");
  // Only the keywords the decoder maps become properties. "Comment" and the repeated "Title" add
  // none.
  EXPECT_EQ(info.properties.size(), 7u);  // the six texts and the gamma
  const PropertyValue* gamma = FindProperty(info, 0x0301);
  ASSERT_NE(gamma, nullptr);
  EXPECT_EQ(gamma->type, PropertyTagTypeRational);
  ASSERT_EQ(gamma->value.size(), 8u);
  // A rational is a numerator and a denominator, each 32 bits. Here the decoder turns gAMA's 45455
  // into 100000 / 45455.
  std::uint32_t fraction[2];
  std::memcpy(fraction, gamma->value.data(), 8);
  EXPECT_EQ(fraction[0], 100000u);
  EXPECT_EQ(fraction[1], 45455u);
}

// The profile comes from Qt's built-in Adobe RGB colour space, serialised as ICC bytes.
std::vector<std::uint8_t> AdobeRgbProfile() {
  const QByteArray profile = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
  return {profile.begin(), profile.end()};
}

TEST(ColourManagement, AProfileConvertsOnlyWhenAskedAndNothingChangesWithoutOne) {
  PngFile file = MakePng(PNG_COLOR_TYPE_RGB, 8, 3, 1);
  // Three pixels: pure green, a muted red, and mid grey.
  file.samples = {0, 255, 0, 200, 30, 30, 128, 128, 128};
  // Written before the profile is added, so the same samples exist in a file with a profile and
  // one without.
  const FileData plainFile = WritePng(file);
  file.iccProfile = AdobeRgbProfile();
  ASSERT_FALSE(file.iccProfile.empty());
  const FileData profiled = WritePng(file);

  const Decoded asStored = Decode(profiled, false);
  const Decoded managed = Decode(profiled, true);
  const Decoded plainManaged = Decode(plainFile, true);
  ASSERT_EQ(asStored.status, Ok);
  ASSERT_EQ(managed.status, Ok);
  ASSERT_EQ(plainManaged.status, Ok);
  for (int x = 0; x < 3; ++x) {
    // Decoding without colour management, or asking for it on a file with no profile, must leave
    // the samples exactly as stored.
    EXPECT_EQ(ColourAt(asStored.bitmap->Memory(), x, 0), ExpectedColour(file, x, 0)) << x;
    EXPECT_EQ(ColourAt(plainManaged.bitmap->Memory(), x, 0), ExpectedColour(file, x, 0)) << x;
  }
  // Adobe RGB's pure green lies outside sRGB: clipped to green, red and blue rise little;
  // the grey stays grey.
  const Channels green = ColourAt(managed.bitmap->Memory(), 0, 0);
  EXPECT_EQ(green.g, 255u);
  const Channels red = ColourAt(managed.bitmap->Memory(), 1, 0);
  // Conversion must change the muted red, though no exact value is required.
  EXPECT_NE(red, ExpectedColour(file, 1, 0));
  const Channels grey = ColourAt(managed.bitmap->Memory(), 2, 0);
  // Grey is neutral in both spaces and maps to about the same level, with equal channels.
  EXPECT_NEAR(grey.r, 128, 2);
  EXPECT_EQ(grey.r, grey.g);
  EXPECT_EQ(grey.g, grey.b);

  // JPEG's profile travels in APP2 segments.
  JpegFile jpeg{8, 8, JCS_RGB, std::vector<std::uint8_t>(8 * 8 * 3, 0)};
  for (std::size_t i = 0; i < jpeg.samples.size(); i += 3) jpeg.samples[i] = 220;
  jpeg.iccProfile = AdobeRgbProfile();
  const FileData jpegFile = WriteJpeg(jpeg);
  const Decoded jpegStored = Decode(jpegFile, false);
  const Decoded jpegManaged = Decode(jpegFile, true);
  ASSERT_EQ(jpegStored.status, Ok);
  ASSERT_EQ(jpegManaged.status, Ok);
  // The profile read from the JPEG must change the converted pixel, just as the PNG's did.
  EXPECT_NE(ColourAt(jpegStored.bitmap->Memory(), 4, 4), ColourAt(jpegManaged.bitmap->Memory(), 4, 4));
}

TEST(JpegDecoder, ColourSpacesGiveGreyIndexedOrRgbPixels) {
  constexpr int kSide = 16;
  JpegFile grey{kSide, kSide, JCS_GRAYSCALE};
  JpegFile colour{kSide, kSide, JCS_RGB};
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Grey rises by 16 across each row. Colour has red following x, green following y, and blue
      // fixed at 128.
      grey.samples.push_back(static_cast<std::uint8_t>(x * 16));
      for (const int c : {x * 16, y * 16, 128}) colour.samples.push_back(static_cast<std::uint8_t>(c));
    }
  }
  // JFIF density unit 1 means dots per inch, so the density is taken as 300 DPI.
  grey.densityUnit = 1;
  grey.density = 300;
  colour.densityUnit = 2;  // dots per centimetre
  // 100 dots per centimetre times 2.54 gives 254 DPI.
  colour.density = 100;

  const Decoded greyDecoded = Decode(WriteJpeg(grey));
  ASSERT_EQ(greyDecoded.status, Ok);
  ASSERT_EQ(greyDecoded.bitmap->PixelFormatCode(), PixelFormat8bppIndexed);
  const ImageInfo& greyInfo = greyDecoded.bitmap->Info();
  EXPECT_EQ(greyInfo.rawFormat, ImageFormatJPEG);
  ASSERT_EQ(greyInfo.palette.size(), 256u);
  // The greyscale palette is the identity ramp, so entry 77 (0x4D) is 0xFF4D4D4D.
  EXPECT_EQ(greyInfo.palette[77], 0xFF4D4D4Du);
  EXPECT_EQ(greyInfo.paletteFlags, UINT{PaletteFlagsGrayScale});
  EXPECT_FLOAT_EQ(greyInfo.dpiX, 300);
  EXPECT_EQ(greyInfo.fileFlags, ImageFlagsReadOnly | ImageFlagsHasRealPixelSize |
                                    ImageFlagsHasRealDPI | ImageFlagsPartiallyScalable |
                                    ImageFlagsColorSpaceGRAY);
  const HeldPixels greyMemory = greyDecoded.bitmap->Memory();
  // JPEG is lossy, so stored indices need only be within 3 of the written grey.
  for (int x = 0; x < kSide; ++x) EXPECT_NEAR(IndexAt(greyMemory, x, 5), x * 16, 3) << x;

  const Decoded colourDecoded = Decode(WriteJpeg(colour));
  ASSERT_EQ(colourDecoded.status, Ok);
  ASSERT_EQ(colourDecoded.bitmap->PixelFormatCode(), PixelFormat24bppRGB);
  const ImageInfo& colourInfo = colourDecoded.bitmap->Info();
  EXPECT_FLOAT_EQ(colourInfo.dpiY, 254);
  // A colour JPEG reports the YCbCr colour space, not RGB.
  EXPECT_EQ(colourInfo.fileFlags, ImageFlagsReadOnly | ImageFlagsHasRealPixelSize |
                                      ImageFlagsHasRealDPI | ImageFlagsPartiallyScalable |
                                      ImageFlagsColorSpaceYCBCR);
  // Pixel (9, 3) was written as 144, 48, 128, and the tolerance allows for compression loss.
  const Channels pixel = ColourAt(colourDecoded.bitmap->Memory(), 9, 3);
  EXPECT_NEAR(pixel.r, 144, 8);
  EXPECT_NEAR(pixel.g, 48, 8);
  EXPECT_NEAR(pixel.b, 128, 8);

  // Without a density unit the file has no resolution of its own.
  colour.densityUnit = 0;
  const Decoded noDensity = Decode(WriteJpeg(colour));
  ASSERT_EQ(noDensity.status, Ok);
  // Without a density unit, the resolution falls back to 96 DPI, with no real-DPI flag.
  EXPECT_FLOAT_EQ(noDensity.bitmap->Info().dpiX, 96);
  EXPECT_FALSE(noDensity.bitmap->Info().fileFlags & ImageFlagsHasRealDPI);
}

TEST(JpegDecoder, CmykFilesBecomeRgb) {
  // libjpeg writes CMYK with Adobe's marker, so the samples are inverted: 255 is no ink.
  const struct {
    std::uint8_t cmyk[4];
    Channels rgb;
  } cases[] = {
      {{255, 255, 255, 255}, {255, 255, 255, 255}},
      {{255, 255, 255, 0}, {0, 0, 0, 255}},
      {{0, 255, 255, 255}, {0, 255, 255, 255}},
      {{255, 0, 255, 255}, {255, 0, 255, 255}},
  };
  for (const auto& row : cases) {
    JpegFile file{8, 8, JCS_CMYK};
    // 64 pixels of 8 by 8, each made of the same four bytes.
    for (int i = 0; i < 64; ++i) file.samples.insert(file.samples.end(), row.cmyk, row.cmyk + 4);
    const Decoded decoded = Decode(WriteJpeg(file));
    ASSERT_EQ(decoded.status, Ok);
    ASSERT_EQ(decoded.bitmap->PixelFormatCode(), PixelFormat24bppRGB);
    // The flag keeps the file's colour space, although the pixels are RGB.
    EXPECT_TRUE(decoded.bitmap->Info().fileFlags & ImageFlagsColorSpaceCMYK);
    const Channels pixel = ColourAt(decoded.bitmap->Memory(), 3, 3);
    EXPECT_NEAR(pixel.r, row.rgb.r, 3) << pixel;
    EXPECT_NEAR(pixel.g, row.rgb.g, 3) << pixel;
    EXPECT_NEAR(pixel.b, row.rgb.b, 3) << pixel;
  }
}

// Encodes the image with Qt's writer into memory and returns the file bytes. A write failure is
// reported with Qt's message, and whatever bytes were written are still returned.
FileData QtFile(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  return {bytes.begin(), bytes.end()};
}

// Appends the low `bytes` bytes of `value` in little-endian order, as BMP and ICO headers store
// them.
void PutLittle(FileData& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 32-bit BMP (Qt writes only 24 bits): a plain one, or one whose header gives an alpha mask.
FileData Bmp32(const QImage& image, bool alphaMask) {
  // A 40-byte info header for the plain file, or the 124-byte header, which holds an alpha mask.
  const std::uint32_t headerSize = alphaMask ? 124 : 40;
  const std::uint32_t pixelBytes = static_cast<std::uint32_t>(image.width() * image.height() * 4);
  FileData file = {'B', 'M'};
  // The file header: 'BM', the total size, two reserved 16-bit fields written as one zero word,
  // and the offset of the pixels.
  PutLittle(file, 14 + headerSize + pixelBytes, 4);
  PutLittle(file, 0, 4);
  PutLittle(file, 14 + headerSize, 4);
  PutLittle(file, headerSize, 4);
  PutLittle(file, static_cast<std::uint32_t>(image.width()), 4);
  // A positive height stores rows bottom to top, which is why the loop below runs from the last
  // row.
  PutLittle(file, static_cast<std::uint32_t>(image.height()), 4);  // bottom row first
  PutLittle(file, 1, 2);
  PutLittle(file, 32, 2);
  PutLittle(file, alphaMask ? 3 : 0, 4);  // BI_BITFIELDS or BI_RGB
  PutLittle(file, pixelBytes, 4);
  // 2835 pixels per metre in each direction, then no colour count and no important-colour count.
  PutLittle(file, 2835, 4);
  PutLittle(file, 2835, 4);
  PutLittle(file, 0, 4);
  PutLittle(file, 0, 4);
  if (alphaMask) {
    for (const std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) {
      PutLittle(file, mask, 4);
    }
    PutLittle(file, 0x73524742, 4);  // sRGB
    // The rest of the 124-byte header, left zero: 36 bytes of endpoints, 12 of gamma, and 16 of
    // intent and profile fields. Together with the 40 header bytes, the 16 of masks and the 4 of
    // colour space, this makes 124.
    file.resize(file.size() + 36 + 12 + 16, 0);
  }
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.width(); ++x) {
      // A QRgb written little-endian gives the bytes blue, green, red, alpha. The plain file
      // forces that fourth byte to 255, so its pixels match the opaque copy the test compares
      // with.
      PutLittle(file, alphaMask ? image.pixel(x, y) : image.pixel(x, y) | 0xFF000000u, 4);
    }
  }
  return file;
}

TEST(ModuleDecoders, BmpFilesKeepTheirStoredFormatAndColourTable) {
  QImage mono(10, 3, QImage::Format_Mono);
  mono.setColorTable({0xFF102030, 0xFFF0E0D0});
  QImage indexed(10, 3, QImage::Format_Indexed8);
  indexed.setColorTable({0xFF000000, 0xFF336699, 0xFFFFFFFF});
  QImage manyColours(10, 3, QImage::Format_Indexed8);
  QList<QRgb> forty;
  for (int i = 0; i < 40; ++i) forty.push_back(qRgb(i * 6, 255 - i, i));
  manyColours.setColorTable(forty);
  QImage rgb(10, 3, QImage::Format_RGB888);
  QImage argb(10, 3, QImage::Format_ARGB32);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 10; ++x) {
      mono.setPixel(x, y, (x + y) % 2);
      indexed.setPixel(x, y, (x + y) % 3);
      manyColours.setPixel(x, y, (x * 3 + y * 7) % 40);
      rgb.setPixel(x, y, qRgb(x * 20, y * 50, 7));
      argb.setPixel(x, y, qRgba(x * 20, y * 50, 7, x * 25));
    }
  }
  rgb.setDotsPerMeterX(11811);
  rgb.setDotsPerMeterY(11811);
  // The expectation for the plain 32-bit file, which carries no alpha: the ARGB image made opaque.
  const QImage opaque = argb.convertToFormat(QImage::Format_RGB32);
  const struct {
    int line;
    const QImage* image;
    FileData file;
    PixelFormat format;
  } cases[] = {
      {__LINE__, &mono, QtFile(mono, "bmp"), PixelFormat1bppIndexed},
      // Qt writes a table of few colours in 4 bits.
      {__LINE__, &indexed, QtFile(indexed, "bmp"), PixelFormat4bppIndexed},
      {__LINE__, &manyColours, QtFile(manyColours, "bmp"), PixelFormat8bppIndexed},
      {__LINE__, &rgb, QtFile(rgb, "bmp"), PixelFormat24bppRGB},
      {__LINE__, &opaque, Bmp32(argb, false), PixelFormat32bppRGB},
      {__LINE__, &argb, Bmp32(argb, true), PixelFormat32bppARGB},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << row.line);
    const Decoded decoded = Decode(row.file);
    ASSERT_EQ(decoded.status, Ok);
    ASSERT_EQ(decoded.bitmap->PixelFormatCode(), row.format);
    const ImageInfo& info = decoded.bitmap->Info();
    EXPECT_EQ(info.rawFormat, ImageFormatBMP);
    const HeldPixels memory = decoded.bitmap->Memory();
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 10; ++x) {
        if (IsIndexedFormat(row.format)) {
          const int index = IndexAt(memory, x, y);
          // Guards the palette read, so that an index the palette lacks fails here rather than
          // reading out of range.
          ASSERT_LT(static_cast<std::size_t>(index), info.palette.size());
          // QRgb and ARGB share the layout 0xAARRGGBB, so the entry compares directly.
          EXPECT_EQ(info.palette[index], row.image->pixel(x, y)) << x << "," << y;
        } else {
          const QRgb expected = row.image->pixel(x, y);
          EXPECT_EQ(ColourAt(memory, x, y),
                    (Channels{static_cast<std::uint32_t>(qRed(expected)),
                              static_cast<std::uint32_t>(qGreen(expected)),
                              static_cast<std::uint32_t>(qBlue(expected)),
                              static_cast<std::uint32_t>(qAlpha(expected))}))
              << x << "," << y;
        }
      }
    }
  }
  const Decoded withResolution = Decode(QtFile(rgb, "bmp"));
  ASSERT_EQ(withResolution.status, Ok);
  // Qt writes the image's 11811 dots per metre, which is 299.9994 DPI.
  EXPECT_NEAR(withResolution.bitmap->Info().dpiX, 299.9994f, 1e-3);
  EXPECT_TRUE(withResolution.bitmap->Info().fileFlags & ImageFlagsHasRealDPI);
}

// What LockBits shows of a bitmap as 32bppARGB, row by row.
std::vector<ARGB> LockedArgb(Bitmap& bitmap) {
  // Locks the whole bitmap (a null rectangle) for reading, converted to 32bppARGB. Unlocking must
  // follow before the bitmap is used again.
  BitmapData data{};
  EXPECT_EQ(LockBitmap(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, data), Ok);
  std::vector<ARGB> pixels;
  for (UINT y = 0; y < data.Height; ++y) {
    // The stride may exceed 4 * Width, so each row starts from Scan0 plus y times the stride.
    const auto* row = static_cast<const std::uint8_t*>(data.Scan0) + y * data.Stride;
    for (UINT x = 0; x < data.Width; ++x) {
      ARGB pixel = 0;
      std::memcpy(&pixel, row + 4 * x, 4);
      pixels.push_back(pixel);
    }
  }
  EXPECT_EQ(UnlockBitmap(bitmap, data), Ok);
  return pixels;
}

// The pixels of a 16-bit bitmap as the words its memory holds, row by row.
std::vector<std::uint16_t> RowWords16(Bitmap& bitmap) {
  // Returns each pixel as a little-endian 16-bit word, with the row padding skipped.
  const HeldPixels memory = bitmap.Memory();
  std::vector<std::uint16_t> words;
  for (int y = 0; y < memory.height; ++y) {
    const std::uint8_t* row = memory.Row(y);
    for (int x = 0; x < memory.width; ++x) {
      words.push_back(static_cast<std::uint16_t>(row[2 * x] | row[2 * x + 1] << 8));
    }
  }
  return words;
}

// A 16-bit BMP as a file stores it: a 40-byte header followed by three masks when it has any,
// or a 124-byte header holding four; then the rows, bottom row first unless `topDown`, each
// padded to four bytes.
struct Bmp16Plan {
  // With BI_RGB and no masks, the file gives no layout, and the decoder must take 5-5-5, as the
  // first case of the test expects.
  std::uint32_t compression = 0;  // BI_RGB or BI_BITFIELDS (3)
  // Red, green, blue, and optionally alpha. Three masks suit the short header; the long header has
  // room for four.
  std::vector<std::uint32_t> masks;
  bool longHeader = false;
  bool topDown = false;
};

constexpr int kBmp16Width = 67;  // every 6-bit value, and rows that need padding
constexpr int kBmp16Height = 3;

// Pixel words, top row first: each channel of up to 6 bits takes every value along a row.
std::vector<std::uint16_t> Bmp16Words(std::uint16_t keptBits) {
  // Words are generated top row first. Bmp16 reorders them for bottom-up files.
  std::vector<std::uint16_t> words;
  for (int y = 0; y < kBmp16Height; ++y) {
    for (int x = 0; x < kBmp16Width; ++x) {
      // Three 6-bit ramps placed at bits 0, 5 and 10 overlap and are ORed together. Bit 15
      // alternates, and bit 4 is set on every third column, so every mask width sees varied
      // values.
      const unsigned low = static_cast<unsigned>(x + 17 * y) % 64;
      const unsigned high = static_cast<unsigned>(63 - x + 5 * y) % 64;
      const unsigned mixed = static_cast<unsigned>(x * 7 + y) % 64;
      // `keptBits` clears bits the file's layout does not hold. For example, 0x7FFF clears bit 15
      // for 5-5-5.
      words.push_back(static_cast<std::uint16_t>(
          (high << 10 | mixed << 5 | low | (x + y) % 2 << 15 | (x % 3 == 0) << 4) & keptBits));
    }
  }
  return words;
}

FileData Bmp16(const Bmp16Plan& plan, const std::vector<std::uint16_t>& words) {
  const std::uint32_t headerSize = plan.longHeader ? 124 : 40;
  // With the 40-byte header, the masks follow it and move the pixels further out. The 124-byte
  // header holds them inside.
  const std::uint32_t maskBytes =
      plan.longHeader ? 0 : static_cast<std::uint32_t>(4 * plan.masks.size());
  // 67 pixels of 2 bytes is 134 bytes, which is padded up to 136.
  const std::uint32_t rowBytes = (kBmp16Width * 2 + 3) / 4 * 4;
  const std::uint32_t pixelOffset = 14 + headerSize + maskBytes;
  FileData file = {'B', 'M'};
  PutLittle(file, pixelOffset + rowBytes * kBmp16Height, 4);
  PutLittle(file, 0, 4);
  PutLittle(file, pixelOffset, 4);
  PutLittle(file, headerSize, 4);
  PutLittle(file, kBmp16Width, 4);
  // A negative height marks a top-down file. The cast keeps its two's-complement bits.
  PutLittle(file, static_cast<std::uint32_t>(plan.topDown ? -kBmp16Height : kBmp16Height), 4);
  PutLittle(file, 1, 2);
  PutLittle(file, 16, 2);
  PutLittle(file, plan.compression, 4);
  PutLittle(file, rowBytes * kBmp16Height, 4);
  PutLittle(file, 2835, 4);
  PutLittle(file, 2835, 4);
  PutLittle(file, 0, 4);
  PutLittle(file, 0, 4);
  for (const std::uint32_t mask : plan.masks) PutLittle(file, mask, 4);
  if (plan.longHeader) {
    // Zero-fills whichever of the four mask slots the plan left empty, before the colour-space
    // field.
    file.resize(file.size() + 16 - 4 * plan.masks.size(), 0);
    PutLittle(file, 0x73524742, 4);  // sRGB
    file.resize(file.size() + 36 + 12 + 16, 0);
  }
  for (int i = 0; i < kBmp16Height; ++i) {
    const int y = plan.topDown ? i : kBmp16Height - 1 - i;
    for (int x = 0; x < kBmp16Width; ++x) PutLittle(file, words[y * kBmp16Width + x], 2);
    // Pads each row up to `rowBytes`, which adds 2 bytes here.
    file.resize(file.size() + rowBytes - 2 * kBmp16Width, 0);
  }
  return file;
}

// A channel of `bits` bits widened to 8 by repeating its bits.
std::uint32_t Replicated(std::uint32_t value, int bits) {
  // Repeats the value's bits until at least 8 are filled, then drops the surplus low bits. For
  // example, 5-bit 22 (10110) gives 10110 10110, which shifted right by 2 is 181. Six-bit 63 gives
  // 4095 shifted right by 4, which is 255.
  std::uint32_t out = 0;
  int filled = 0;
  for (; filled < 8; filled += bits) out = out << bits | value;
  return out >> (filled - 8);
}

constexpr int kChannelShifts[] = {16, 8, 0, 24};  // red, green, blue, alpha in ARGB

// The straight colour a pixel word stands for under red, green, blue (and alpha) masks, each
// channel widened by repeating its bits as the 16-bit formats read.
ARGB ColourOf(std::uint16_t word, const std::vector<std::uint32_t>& masks) {
  // Alpha starts at 0 when a non-zero alpha mask is given, since that channel fills it. Otherwise
  // the colour is opaque.
  ARGB colour = masks.size() > 3 && masks[3] != 0 ? 0 : 0xFF000000u;
  for (std::size_t c = 0; c < masks.size(); ++c) {
    // A zero mask, such as the zero alpha slot of one plan, adds nothing to the colour.
    if (masks[c] == 0) continue;
    const int bits = std::popcount(masks[c]);
    // Each channel is isolated by its mask, shifted down by the mask's trailing zeros, and widened
    // by its bit count. For example, the 5-6-5 red mask 0xF800 gives 5 bits shifted by 11.
    colour |= Replicated((word & masks[c]) >> std::countr_zero(masks[c]), bits)
              << kChannelShifts[c];
  }
  return colour;
}

TEST(ModuleDecoders, SixteenBitBmpsKeepTheirStoredWords) {
  const std::vector<std::uint32_t> rgb555 = {0x7C00, 0x03E0, 0x001F};
  const std::vector<std::uint32_t> rgb565 = {0xF800, 0x07E0, 0x001F};
  const std::vector<std::uint32_t> argb1555 = {0x7C00, 0x03E0, 0x001F, 0x8000};
  const std::vector<std::uint32_t> rgb444 = {0x0F00, 0x00F0, 0x000F};
  const std::vector<std::uint32_t> argb4444 = {0x0F00, 0x00F0, 0x000F, 0xF000};
  const struct {
    int line;
    Bmp16Plan plan;
    // The masks the file does not state still decide how its words are read. For example, BI_RGB
    // with no masks is read as 5-5-5.
    std::vector<std::uint32_t> meaning;  // the masks the words are read with
    std::uint16_t keptBits;              // what the file's words hold
    PixelFormat format;
  } cases[] = {
      {__LINE__, {0, {}}, rgb555, 0x7FFF, PixelFormat16bppRGB555},
      {__LINE__, {3, rgb555}, rgb555, 0x7FFF, PixelFormat16bppRGB555},
      {__LINE__, {3, rgb565}, rgb565, 0xFFFF, PixelFormat16bppRGB565},
      {__LINE__, {3, rgb565, false, true}, rgb565, 0xFFFF, PixelFormat16bppRGB565},
      {__LINE__, {3, {0xF800, 0x07E0, 0x001F, 0}, true}, rgb565, 0xFFFF, PixelFormat16bppRGB565},
      {__LINE__, {3, argb1555, true}, argb1555, 0xFFFF, PixelFormat16bppARGB1555},
      // No 16-bit format has these layouts: 32 bits a pixel, the channels still full scale.
      {__LINE__, {3, rgb444}, rgb444, 0x0FFF, PixelFormat32bppRGB},
      {__LINE__, {3, argb4444, true}, argb4444, 0xFFFF, PixelFormat32bppARGB},
  };
  // Each case checks the stored format and dimensions, and the alpha flag against the chosen
  // format. 16-bit formats must also keep the file's words unchanged. Every case must lock as the
  // ARGB colours its masks imply.
  for (const auto& row : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << row.line);
    const std::vector<std::uint16_t> words = Bmp16Words(row.keptBits);
    const Decoded decoded = Decode(Bmp16(row.plan, words));
    ASSERT_EQ(decoded.status, Ok);
    ASSERT_EQ(decoded.bitmap->PixelFormatCode(), row.format);
    EXPECT_EQ(decoded.bitmap->Width(), kBmp16Width);
    EXPECT_EQ(decoded.bitmap->Height(), kBmp16Height);
    EXPECT_EQ(decoded.bitmap->Info().rawFormat, ImageFormatBMP);
    EXPECT_EQ((decoded.bitmap->Info().fileFlags & ImageFlagsHasAlpha) != 0,
              HasAlphaChannel(row.format));
    // Only 16-bit formats hold the file's words. The 4-4-4 layouts are widened into 32-bit pixels.
    if (BitsPerPixelOf(row.format) == 16) EXPECT_EQ(RowWords16(*decoded.bitmap), words);
    std::vector<ARGB> expected;
    for (const std::uint16_t word : words) expected.push_back(ColourOf(word, row.meaning));
    EXPECT_EQ(LockedArgb(*decoded.bitmap), expected);
  }
}

// An icon file of several pictures, from the one-picture files Qt writes: one directory, the
// pictures' bytes after it.
FileData IconOf(const std::vector<QImage>& pictures) {
  // Qt writes one picture per ICO file, so each file's directory entry and image data are taken
  // apart and combined.
  std::vector<FileData> singles;
  for (const QImage& picture : pictures) singles.push_back(QtFile(picture, "ico"));
  const std::size_t count = singles.size();
  // The icon header: a reserved zero, type 1, and the picture count. The count is one byte, so at
  // most 255 pictures fit.
  FileData file = {0, 0, 1, 0, static_cast<std::uint8_t>(count), 0};
  // Picture data starts after the 6-byte header and one 16-byte entry per picture.
  std::size_t offset = 6 + 16 * count;
  FileData payloads;
  for (const FileData& single : singles) {
    // Each single-picture file has its one directory entry at bytes 6 to 21.
    FileData entry(single.begin() + 6, single.begin() + 22);
    std::uint32_t from = 0;
    // Bytes 12 to 15 of an entry give the picture data's offset. That offset is read from the
    // single file and rewritten to where the data now lies.
    std::memcpy(&from, entry.data() + 12, 4);
    const std::uint32_t at = static_cast<std::uint32_t>(offset + payloads.size());
    std::memcpy(entry.data() + 12, &at, 4);
    file.insert(file.end(), entry.begin(), entry.end());
    payloads.insert(payloads.end(), single.begin() + from, single.end());
  }
  file.insert(file.end(), payloads.begin(), payloads.end());
  return file;
}

TEST(ModuleDecoders, AnIconGivesItsLargestPictureAsArgb) {
  QImage small(16, 16, QImage::Format_ARGB32);
  small.fill(qRgba(255, 0, 0, 255));
  QImage large(48, 48, QImage::Format_ARGB32);
  large.fill(qRgba(0, 0, 255, 128));
  QImage middle(32, 32, QImage::Format_ARGB32);
  middle.fill(qRgba(0, 255, 0, 255));
  // The largest picture is given in the middle of the list, so the choice must go by size, not by
  // position.
  const Decoded decoded = Decode(IconOf({small, large, middle}));
  ASSERT_EQ(decoded.status, Ok);
  ASSERT_EQ(decoded.bitmap->PixelFormatCode(), PixelFormat32bppARGB);
  EXPECT_EQ(decoded.bitmap->Width(), 48);
  EXPECT_EQ(decoded.bitmap->Info().rawFormat, ImageFormatIcon);
  // Colour stays straight at half alpha: blue 255, not premultiplied.
  EXPECT_EQ(ColourAt(decoded.bitmap->Memory(), 20, 20), (Channels{0, 0, 255, 128}));
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
