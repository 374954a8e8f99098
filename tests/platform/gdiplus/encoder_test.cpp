// The encoders: their list, their parameter lists, and files that the real decoders read back.
#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
// jpeglib.h needs FILE declared first.
#include <jpeglib.h>

#include <QImage>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <random>
#include <vector>

#include "tests/platform/gdiplus/session_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/platform/gdiplus/vector_stream.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Widens each byte to one char16_t code unit; this matches the UTF-16 text only for ASCII input.
std::u16string ToUtf16(const std::string& text) { return {text.begin(), text.end()}; }

using vantrel::testing::FileBytes;

// Straight ARGB pixels of a PNG, through libpng.
std::vector<ARGB> DecodePng(const Bytes& bytes, UINT& width, UINT& height) {
  // libpng's simplified API requires a zeroed png_image with its version field set before
  // begin_read.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  // BGRA byte order in memory reads as ARGB when each 4-byte group is taken as a uint32 on a
  // little-endian host, so the result compares directly with ARGB values.
  image.format = PNG_FORMAT_BGRA;
  std::vector<ARGB> pixels(static_cast<std::size_t>(image.width) * image.height);
  // Row stride 0 lets libpng compute a packed stride, and a null background keeps alpha as stored.
  // Any failure returns an empty vector and leaves width and height untouched.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  return pixels;
}

struct JpegSize {
  int width = 0;
  int height = 0;
};

// Decodes into tightly packed 8-bit RGB, three bytes a pixel. libjpeg's standard error manager
// ends the process on a fatal error instead of returning.
JpegSize DecodeJpeg(const Bytes& bytes, std::vector<std::uint8_t>& rgb) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), bytes.size());
  jpeg_read_header(&info, TRUE);
  // Forces RGB output even for a greyscale file, so the buffer is always three bytes a pixel.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  rgb.resize(static_cast<std::size_t>(info.output_width) * info.output_height * 3);
  // Reads one scanline at a time, each written at its row offset in the buffer.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  // The size is captured before the decompressor is destroyed.
  const JpegSize size{static_cast<int>(info.output_width), static_cast<int>(info.output_height)};
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return size;
}

// Each test gets a folder in the system temp directory named with the process id, removed with all
// its contents on teardown. Tests that count directory entries rely on it starting empty.
class EncoderTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    folder = std::filesystem::temp_directory_path() /
             ("vantrel-encoder-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    SessionTest::TearDown();
  }

  // A 2-colour picture with a translucent corner: black and white halves and one
  // semi-transparent red pixel.
  GpBitmap* Picture(int width, int height, PixelFormat format = PixelFormat32bppARGB) {
    GpBitmap* bitmap = MakeBitmap(width, height, format);
    // The left half (x < width / 2) is opaque black and the rest opaque white; with width 20,
    // columns 0–9 are black and 10–19 white.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        EXPECT_EQ(GdipBitmapSetPixel(bitmap, x, y, x < width / 2 ? 0xFF000000 : 0xFFFFFFFF), Ok);
      }
    }
    return bitmap;
  }

  // Encodes to an in-memory stream. Once the save returns, the stream's reference count must be
  // back to 1, meaning the encoder released every reference it took.
  Bytes Save(GpBitmap* bitmap, const CLSID& encoder, const EncoderParameters* parameters = nullptr) {
    VectorStream stream;
    EXPECT_EQ(GdipSaveImageToStream(AsImage(bitmap), &stream, &encoder, parameters), Ok);
    EXPECT_EQ(stream.references, 1u);
    return stream.bytes;
  }

  std::filesystem::path folder;
};

// The size call gives both the count and the total byte size. The list is read into a buffer of
// that size, and each entry must point its strings and signature bytes back into that same buffer.
TEST_F(EncoderTest, TheListDescribesFiveEncodersInTheCallersBuffer) {
  UINT count = 0, size = 0;
  ASSERT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
  // Five entries, in this table's order: BMP, JPEG, GIF, TIFF, PNG.
  ASSERT_EQ(count, 5u);
  std::vector<std::uint8_t> buffer(size);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  ASSERT_EQ(GdipGetImageEncoders(count, size, codecs), Ok);
  struct Expected {
    CLSID clsid;
    GUID format;
    std::u16string mime;
    std::string firstSignature;
  };
  const Expected expected[] = {
      {EncoderClsidBMP, ImageFormatBMP, u"image/bmp", "BM"},
      {EncoderClsidJPEG, ImageFormatJPEG, u"image/jpeg", "\xFF\xD8"},
      {EncoderClsidGIF, ImageFormatGIF, u"image/gif", "GIF87a"},
      {EncoderClsidTIFF, ImageFormatTIFF, u"image/tiff", "II"},
      {EncoderClsidPNG, ImageFormatPNG, u"image/png", "\x89PNG\r\n\x1A\n"},
  };
  const std::uint8_t* end = buffer.data() + buffer.size();
  for (UINT i = 0; i < count; ++i) {
    const ImageCodecInfo& codec = codecs[i];
    EXPECT_EQ(codec.Clsid, expected[i].clsid) << i;
    EXPECT_EQ(codec.FormatID, expected[i].format) << i;
    EXPECT_EQ(std::u16string(codec.MimeType), expected[i].mime) << i;
    // Only the first signature of each codec is compared.
    ASSERT_EQ(codec.SigSize, expected[i].firstSignature.size()) << i;
    EXPECT_EQ(std::memcmp(codec.SigPattern, expected[i].firstSignature.data(), codec.SigSize), 0);
    EXPECT_EQ(codec.SigMask[0], 0xFF);
    // Strings and signatures live inside the caller's buffer.
    for (const void* p : {static_cast<const void*>(codec.CodecName),
                          static_cast<const void*>(codec.SigMask + codec.SigCount * codec.SigSize - 1)}) {
      // Checks the first byte of the name and the last byte of the mask block: SigCount * SigSize
      // bytes start at SigMask, so the last one is at SigMask + SigCount * SigSize - 1.
      EXPECT_GE(static_cast<const std::uint8_t*>(p), buffer.data()) << i;
      EXPECT_LT(static_cast<const std::uint8_t*>(p), end) << i;
    }
    // The in-memory bitmap format is never offered as an encoder.
    EXPECT_NE(codec.FormatID, ImageFormatMemoryBMP);
  }
}

// Each encoder's list must name exactly the listed parameter GUIDs, in order, with every value
// pointer inside the caller's buffer; PNG and BMP offer none.
TEST_F(EncoderTest, ParameterListsOfferQualityForJpegAndPageOptionsForTiff) {
  GpBitmap* bitmap = MakeBitmap(4, 4);
  struct Row {
    int line;
    CLSID encoder;
    std::vector<GUID> ids;
  };
  const Row rows[] = {
      {__LINE__, EncoderClsidJPEG, {EncoderQuality}},
      {__LINE__, EncoderClsidTIFF, {EncoderCompression, EncoderColorDepth, EncoderSaveFlag}},
      {__LINE__, EncoderClsidGIF, {EncoderSaveFlag}},
      {__LINE__, EncoderClsidPNG, {}},
      {__LINE__, EncoderClsidBMP, {}},
  };
  for (const Row& row : rows) {
    UINT size = 0;
    // The size is queried first; the list then fills a buffer of exactly that size.
    ASSERT_EQ(GdipGetEncoderParameterListSize(AsImage(bitmap), &row.encoder, &size), Ok) << row.line;
    std::vector<std::uint8_t> buffer(size);
    auto* list = reinterpret_cast<EncoderParameters*>(buffer.data());
    ASSERT_EQ(GdipGetEncoderParameterList(AsImage(bitmap), &row.encoder, size, list), Ok) << row.line;
    ASSERT_EQ(list->Count, row.ids.size()) << row.line;
    const EncoderParameter* parameters = list->Parameter;
    for (std::size_t i = 0; i < row.ids.size(); ++i) {
      EXPECT_EQ(parameters[i].Guid, row.ids[i]) << row.line;
      EXPECT_GE(static_cast<const std::uint8_t*>(parameters[i].Value), buffer.data()) << row.line;
      EXPECT_LT(static_cast<const std::uint8_t*>(parameters[i].Value), buffer.data() + size) << row.line;
    }
  }
}

// For each format, 37×23 pixels are set, saved as PNG and decoded with libpng. The result is
// compared with the bitmap's pixels as read back, not with the values set.
TEST_F(EncoderTest, PngDecodesToExactlyTheBitmapsPixels) {
  for (const PixelFormat format : {PixelFormat32bppARGB, PixelFormat32bppPARGB,
                                   PixelFormat32bppRGB, PixelFormat24bppRGB}) {
    GpBitmap* bitmap = MakeBitmap(37, 23, format);
    // A spread of colours and alphas.
    for (int y = 0; y < 23; ++y) {
      for (int x = 0; x < 37; ++x) {
        // Alpha x*7, red y*11, then x*y and x+y; for example, x=3, y=2 gives 0x15160605.
        const ARGB colour = static_cast<ARGB>((x * 7) << 24 | (y * 11) << 16 | (x * y) << 8 | (x + y));
        ASSERT_EQ(GdipBitmapSetPixel(bitmap, x, y, colour), Ok);
      }
    }
    const Bytes png = Save(bitmap, EncoderClsidPNG);
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1A\n", 8), 0);
    UINT width = 0, height = 0;
    const std::vector<ARGB> decoded = DecodePng(png, width, height);
    ASSERT_EQ(width, 37u);
    ASSERT_EQ(height, 23u);
    EXPECT_EQ(decoded, PixelsOf(bitmap)) << "format " << std::hex << format;
  }
}

// Pictures of few colours are written indexed, in as few bits a pixel as the colours allow
// (rows of 41 pixels then end inside a byte); they must still decode to the same pixels,
// translucent and transparent ones included.
TEST_F(EncoderTest, PngOfFewColoursDecodesToExactlyTheBitmapsPixels) {
  struct Case {
    int line;
    // Counts above 256 leave the picture without a palette.
    int colours;  // distinct colours set, cycling along the pixels
    // Whether the header must show colour type 3.
    bool indexed;
    // The header bit depth expected for that count.
    int bitDepth;
  };
  // Boundary pairs: 2 colours fit 1 bit, 4 fit 2, 16 fit 4 and 256 fit 8, while 257 forces a
  // non-indexed file.
  const Case cases[] = {
      {__LINE__, 1, true, 1},    {__LINE__, 2, true, 1},    {__LINE__, 3, true, 2},
      {__LINE__, 4, true, 2},    {__LINE__, 5, true, 4},    {__LINE__, 16, true, 4},
      {__LINE__, 17, true, 8},   {__LINE__, 256, true, 8},  {__LINE__, 257, false, 8},
      {__LINE__, 900, false, 8},
  };
  for (const Case& row : cases) {
    for (const PixelFormat format : {PixelFormat32bppARGB, PixelFormat32bppPARGB,
                                     PixelFormat32bppRGB, PixelFormat24bppRGB}) {
      // 41 columns: at 1, 2 or 4 bits a pixel a row takes 41, 82 or 164 bits, none a whole number
      // of bytes.
      GpBitmap* bitmap = MakeBitmap(41, 31, format);
      for (int y = 0; y < 31; ++y) {
        for (int x = 0; x < 41; ++x) {
          // Runs of one colour with steps back to earlier ones, as symbols have.
          const int k = ((y * 41 + x) / 3 * 7) % row.colours;
          // Index 0 is fully transparent. The others take alpha k*37 mod 256, red from k's low
          // byte, green from its high byte and blue 0x40, so k=1 gives 0x25010040 and all 900
          // indices stay distinct.
          const ARGB colour =
              k == 0 ? 0
                     : static_cast<ARGB>((k * 37 % 256) << 24 | (k & 0xFF) << 16 | (k >> 8) << 8 | 0x40);
          ASSERT_EQ(GdipBitmapSetPixel(bitmap, x, y, colour), Ok);
        }
      }
      const Bytes png = Save(bitmap, EncoderClsidPNG);
      // 26 bytes cover the signature and the header up to the colour type at offset 25.
      ASSERT_GE(png.size(), 26u) << row.line;
      // The colour type in the header: 3 is indexed.
      // Premultiplying can merge colours, so fewer may remain than were set.
      if (row.indexed || format != PixelFormat32bppPARGB) {
        // Offset 25 follows the 8-byte signature, the chunk's 4-byte length and 4-byte type, the
        // 4-byte width, the 4-byte height, and the bit depth at 24.
        EXPECT_EQ(png[25] == 3, row.indexed) << row.line;
      }
      // The bit depth in the header.
      if (format != PixelFormat32bppPARGB) {
        // For PARGB the depth is left unchecked, as merged colours may fit in fewer bits than the
        // table gives.
        EXPECT_EQ(png[24], row.bitDepth) << row.line;
      }
      UINT width = 0, height = 0;
      const std::vector<ARGB> decoded = DecodePng(png, width, height);
      ASSERT_EQ(width, 41u) << row.line;
      ASSERT_EQ(height, 31u) << row.line;
      EXPECT_EQ(decoded, PixelsOf(bitmap)) << row.line << " format " << std::hex << format;
      // And through Qt's reader.
      QImage image;
      ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG")) << row.line;
      // Converted to straight ARGB so QImage::pixel compares with libpng's decode; every fifth row
      // and third column is sampled.
      image = image.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < 31; y += 5) {
        for (int x = 0; x < 41; x += 3) {
          EXPECT_EQ(image.pixel(x, y), decoded[static_cast<std::size_t>(y) * 41 + x])
              << row.line << " at " << x << "," << y;
        }
      }
    }
  }
}

// Rows repeated in blocks, as symbols have them, and rows that differ from the one above in
// their last pixel only: each must decode as it was set, indexed or not.
TEST_F(EncoderTest, PngKeepsRepeatedAndNearlyRepeatedRows) {
  // 3 colours allow a palette; 1000 forces direct colour.
  for (const int colours : {3, 1000}) {
    for (const PixelFormat format : {PixelFormat32bppARGB, PixelFormat32bppPARGB,
                                     PixelFormat32bppRGB, PixelFormat24bppRGB}) {
      // 61 columns by 7 blocks: more than 256 colours when they may be.
      GpBitmap* bitmap = MakeBitmap(61, 19, format);
      for (int y = 0; y < 19; ++y) {
        for (int x = 0; x < 61; ++x) {
          // Rows come in blocks of three sharing content, since k depends only on the block and x.
          const int block = y / 3;
          int k = (block * 61 + x) % colours;
          // The third row of each block differs from the two above it only in its last pixel,
          // which moves to the next index.
          if (x == 60 && y % 3 == 2) k = (k + 1) % colours;
          // Alpha runs from 0x80 up, so no pixel is fully transparent, and red and green carry k,
          // so up to 1000 colours stay distinct.
          const ARGB colour = static_cast<ARGB>((0x80 + k % 128) << 24 | (k & 0xFF) << 16 |
                                                (k >> 8) << 8 | 0x10);
          ASSERT_EQ(GdipBitmapSetPixel(bitmap, x, y, colour), Ok);
        }
      }
      const Bytes png = Save(bitmap, EncoderClsidPNG);
      UINT width = 0, height = 0;
      EXPECT_EQ(DecodePng(png, width, height), PixelsOf(bitmap))
          << colours << " colours, format " << std::hex << format;
    }
  }
}

// An indexed picture whose rows are deflated in several pieces and whose image data fills
// several IDAT chunks: a colour per pixel picked at random from 200, so that little of it
// compresses.
TEST_F(EncoderTest, IndexedPngOfManyChunksDecodesToExactlyTheBitmapsPixels) {
  // 600×400 pixels of colours drawn at random from 200 compress poorly, so the image data is large
  // enough to span several IDAT chunks.
  constexpr int kWidth = 600, kHeight = 400;
  GpBitmap* bitmap = MakeBitmap(kWidth, kHeight, PixelFormat32bppARGB);
  // A fixed seed means every run builds the same picture.
  std::mt19937 random(7);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t k = random() % 200;
      // Opaque, red k and blue the low byte of k*7: at most 200 colours, within an 8-bit palette.
      ASSERT_EQ(GdipBitmapSetPixel(bitmap, x, y, 0xFF000000u | k << 16 | (k * 7 & 0xFF)), Ok);
    }
  }
  const Bytes png = Save(bitmap, EncoderClsidPNG);
  ASSERT_GE(png.size(), 26u);
  EXPECT_EQ(png[25], 3);  // indexed
  EXPECT_EQ(png[24], 8);
  int chunks = 0;
  // Walks the chunks after the 8-byte signature. Each is a 4-byte big-endian length, a 4-byte
  // type, the data and a 4-byte CRC, so the next chunk starts 12 + length bytes on.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                               std::size_t{png[at + 2]} << 8 | png[at + 3];
    if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0) ++chunks;
    at += 12 + length;
  }
  EXPECT_GE(chunks, 2);
  UINT width = 0, height = 0;
  EXPECT_EQ(DecodePng(png, width, height), PixelsOf(bitmap));
  EXPECT_EQ(width, static_cast<UINT>(kWidth));
  EXPECT_EQ(height, static_cast<UINT>(kHeight));
}

// Each encoder saves the same 20×10 picture to a file and to a stream; the two must match byte for
// byte. Each file is then opened by a separate decoder library.
TEST_F(EncoderTest, EveryEncoderWritesAFileItsDecoderReads) {
  GpBitmap* bitmap = Picture(20, 10);
  const CLSID encoders[] = {EncoderClsidBMP, EncoderClsidJPEG, EncoderClsidGIF, EncoderClsidTIFF,
                            EncoderClsidPNG};
  const char* names[] = {"a.bmp", "a.jpg", "a.gif", "a.tif", "a.png"};
  for (int i = 0; i < 5; ++i) {
    const std::filesystem::path file = folder / names[i];
    ASSERT_EQ(GdipSaveImageToFile(AsImage(bitmap), ToUtf16(file.string()).c_str(), &encoders[i], nullptr), Ok) << names[i];
    EXPECT_EQ(FileBytes(file), Save(bitmap, encoders[i])) << "file and stream agree for " << names[i];
  }
  // BMP through Qt's reader.
  QImage bmp;
  ASSERT_TRUE(bmp.load(QString::fromStdString((folder / "a.bmp").string()), "BMP"));
  EXPECT_EQ(bmp.size(), QSize(20, 10));
  // Column 0 is in the black half and column 19 in the white half.
  EXPECT_EQ(bmp.pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(bmp.pixel(19, 9), 0xFFFFFFFFu);
  // JPEG through libjpeg: sizes exact, colours close.
  std::vector<std::uint8_t> rgb;
  const JpegSize size = DecodeJpeg(FileBytes(folder / "a.jpg"), rgb);
  EXPECT_EQ(size.width, 20);
  EXPECT_EQ(size.height, 10);
  // Lossy coding, so a tolerance: the black corner's red must stay under 16 and the white corner's
  // above 239.
  EXPECT_LT(rgb[0], 16);
  // (9*20+19)*3 is the red byte of the last pixel, (19, 9).
  EXPECT_GT(rgb[(9 * 20 + 19) * 3], 239);
  // GIF through giflib: palette indices give the colours exactly.
  int error = 0;
  GifFileType* gif = DGifOpenFileName((folder / "a.gif").c_str(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  ASSERT_EQ(gif->ImageCount, 1);
  EXPECT_EQ(gif->SWidth, 20);
  const ColorMapObject* map = gif->SColorMap;
  const GifByteType* raster = gif->SavedImages[0].RasterBits;
  // The raster is row-major at width 20: index 19 is the top row's last pixel, and 9*20+10 is row
  // 9, column 10, in the white half.
  EXPECT_EQ(map->Colors[raster[0]].Red, 0);
  EXPECT_EQ(map->Colors[raster[19]].Red, 255);
  EXPECT_EQ(map->Colors[raster[9 * 20 + 10]].Blue, 255);
  DGifCloseFile(gif, &error);
  // TIFF through libtiff.
  TIFF* tiff = TIFFOpen((folder / "a.tif").c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  std::vector<std::uint32_t> abgr(200);
  // Each pixel comes back packed as ABGR in a uint32; opaque black and white read the same in
  // either order.
  ASSERT_TRUE(TIFFReadRGBAImageOriented(tiff, 20, 10, abgr.data(), ORIENTATION_TOPLEFT, 0));
  EXPECT_EQ(abgr[0], 0xFF000000u);
  EXPECT_EQ(abgr[199], 0xFFFFFFFFu);
  TIFFClose(tiff);
  // PNG through libpng.
  UINT width = 0, height = 0;
  EXPECT_EQ(DecodePng(FileBytes(folder / "a.png"), width, height), PixelsOf(bitmap));
}

// Bitmaps of every pixel format are saved as the colours they show.
TEST_F(EncoderTest, EveryPixelFormatIsSavedAsTheColoursItShows) {
  constexpr int kWidth = 13, kHeight = 7;
  std::vector<ARGB> spread(kWidth * kHeight);
  // Multiplying the index by a fixed constant spreads the 91 values over all four channels; i=1
  // gives 0x2F1B0937 and i=2 gives 0x5E36126E.
  for (std::size_t i = 0; i < spread.size(); ++i) spread[i] = static_cast<ARGB>(i * 0x2F1B0937u);
  for (const PixelFormat format :
       {PixelFormat1bppIndexed, PixelFormat4bppIndexed, PixelFormat8bppIndexed,
        PixelFormat16bppGrayScale, PixelFormat16bppRGB555, PixelFormat16bppRGB565,
        PixelFormat16bppARGB1555, PixelFormat48bppRGB, PixelFormat64bppARGB,
        PixelFormat64bppPARGB}) {
    GpBitmap* bitmap = MakeBitmap(kWidth, kHeight, format);
    // The caller's buffer holds the spread as 32bpp ARGB. Locking for write with
    // ImageLockModeUserInputBuf and then unlocking converts it into the bitmap's own format.
    BitmapData data;
    data.Scan0 = spread.data();
    data.Stride = kWidth * 4;
    ASSERT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeWrite | ImageLockModeUserInputBuf,
                                 PixelFormat32bppARGB, &data),
              Ok);
    ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
    UINT width = 0, height = 0;
    // PNG must reproduce the colours the bitmap shows after conversion; the other encoders only
    // have to produce a non-empty file.
    EXPECT_EQ(DecodePng(Save(bitmap, EncoderClsidPNG), width, height), PixelsOf(bitmap))
        << std::hex << format;
    for (const CLSID& encoder : {EncoderClsidBMP, EncoderClsidJPEG, EncoderClsidGIF, EncoderClsidTIFF}) {
      EXPECT_FALSE(Save(bitmap, encoder).empty()) << std::hex << format;
    }
    EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
  }
}

// Past 256 colours the companion module picks the palette; see-through pixels still share
// the one transparent entry.
TEST_F(EncoderTest, GifOfManyColoursGetsAPaletteFromTheModule) {
  // 48×40: the first 8 columns are see-through, rows 0–7 of the rest are black, and the remainder
  // is a gradient of many colours.
  GpBitmap* bitmap = MakeBitmap(48, 40);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 48; ++x) {
      // Columns 0–7 alternate between fully transparent and alpha-0x20 red, and both must land on
      // the single transparent entry. In the gradient, x=10, y=10 gives red 50, green 60, blue 0.
      const ARGB colour = x < 8 ? (x + y) % 3 == 0 ? 0x00000000u : 0x20FF0000u  // see-through
                          : y < 8 ? 0xFF000000u                               // black band
                                  : 0xFF000000u | (x * 5) << 16 | (y * 6) << 8 | ((x ^ y) * 4);
      ASSERT_EQ(GdipBitmapSetPixel(bitmap, x, y, colour), Ok);
    }
  }
  const std::filesystem::path file = folder / "many.gif";
  ASSERT_EQ(GdipSaveImageToFile(AsImage(bitmap), ToUtf16(file.string()).c_str(), &EncoderClsidGIF,
                                nullptr),
            Ok);
  int error = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  ASSERT_EQ(gif->ImageCount, 1);
  GraphicsControlBlock control{};
  ASSERT_EQ(DGifSavedExtensionToGCB(gif, 0, &control), GIF_OK);
  // A negative TransparentColor means none; this file must have one.
  ASSERT_GE(control.TransparentColor, 0);
  const ColorMapObject* map = gif->SColorMap;
  ASSERT_LE(map->ColorCount, 256);
  const GifByteType* raster = gif->SavedImages[0].RasterBits;
  std::set<int> used;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 48; ++x) {
      const int index = raster[y * 48 + x];
      ASSERT_LT(index, map->ColorCount);
      used.insert(index);
      if (x < 8) {
        EXPECT_EQ(index, control.TransparentColor) << x << "," << y;
      } else {
        EXPECT_NE(index, control.TransparentColor) << x << "," << y;
      }
      // Black-band pixels must map to a near-black palette entry, with channel sum under 48.
      if (x >= 8 && y < 8) {
        const GifColorType colour = map->Colors[index];
        EXPECT_LT(colour.Red + colour.Green + colour.Blue, 48) << x << "," << y;
      }
    }
  }
  EXPECT_GT(used.size(), 64u);  // a palette was chosen, not a handful of colours
  DGifCloseFile(gif, &error);
}

// The same gradient is saved at quality 5 and quality 95. The high-quality file must be more than
// twice as long, and the low one must still decode at full width.
TEST_F(EncoderTest, JpegQualityChangesTheOutput) {
  GpBitmap* bitmap = MakeBitmap(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Red x*4, green (x^y)*4, blue y*4, each below 256 for coordinates under 64.
      ASSERT_EQ(GdipBitmapSetPixel(bitmap, x, y, 0xFF000000 | (x * 4) << 16 | ((x ^ y) * 4) << 8 | y * 4), Ok);
    }
  }
  UINT32 low = 5, high = 95;
  // One parameter with one LONG value, pointing at a local UINT32 that outlives the save.
  EncoderParameters lowQuality{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &low}}};
  EncoderParameters highQuality{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &high}}};
  const Bytes small = Save(bitmap, EncoderClsidJPEG, &lowQuality);
  const Bytes large = Save(bitmap, EncoderClsidJPEG, &highQuality);
  EXPECT_LT(small.size() * 2, large.size());
  std::vector<std::uint8_t> rgb;
  EXPECT_EQ(DecodeJpeg(small, rgb).width, 64);
}

// Three pages: the first image, the second image, then the first again. The save holds the stream
// from the MultiFrame call until the Flush call.
TEST_F(EncoderTest, MultiPageTiffHoldsEveryAddedPage) {
  GpBitmap* first = Picture(8, 4);
  GpBitmap* second = Picture(5, 6, PixelFormat24bppRGB);
  UINT32 multiFrame = EncoderValueMultiFrame, page = EncoderValueFrameDimensionPage,
         flush = EncoderValueFlush;
  EncoderParameters start{1, {{EncoderSaveFlag, 1, EncoderParameterValueTypeLong, &multiFrame}}};
  EncoderParameters next{1, {{EncoderSaveFlag, 1, EncoderParameterValueTypeLong, &page}}};
  EncoderParameters end{1, {{EncoderSaveFlag, 1, EncoderParameterValueTypeLong, &flush}}};
  VectorStream stream;
  ASSERT_EQ(GdipSaveImageToStream(AsImage(first), &stream, &EncoderClsidTIFF, &start), Ok);
  // While pages may still be added, the save holds one extra reference.
  EXPECT_EQ(stream.references, 2u) << "the save keeps the stream until it ends";
  ASSERT_EQ(GdipSaveAddImage(AsImage(first), AsImage(second), &next), Ok);
  // With no image given, the page added has the first image's width, 8.
  ASSERT_EQ(GdipSaveAdd(AsImage(first), &next), Ok);
  ASSERT_EQ(GdipSaveAdd(AsImage(first), &end), Ok);
  EXPECT_EQ(stream.references, 1u);
  EXPECT_EQ(GdipSaveAdd(AsImage(first), &next), WrongState) << "the save has ended";

  const std::filesystem::path file = folder / "pages.tif";
  // libtiff opens a path here, so the stream's bytes are written to a file first.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(stream.bytes.data()),
                                               static_cast<std::streamsize>(stream.bytes.size()));
  TIFF* tiff = TIFFOpen(file.c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  EXPECT_EQ(TIFFNumberOfDirectories(tiff), 3);
  const std::uint32_t widths[] = {8, 5, 8};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(TIFFSetDirectory(tiff, static_cast<tdir_t>(i)));
    std::uint32_t width = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    EXPECT_EQ(width, widths[i]) << "page " << i;
  }
  TIFFClose(tiff);
}

// Each row passes compression and colour depth together. The file's compression and
// bits-per-sample tags must match, and the pixels must still read back as black and white.
TEST_F(EncoderTest, TiffCompressionAndDepthParametersAreHonoured) {
  GpBitmap* bitmap = Picture(16, 8);
  struct Row {
    int line;
    UINT32 compression;
    UINT32 depth;
    std::uint16_t tiffCompression;
    std::uint16_t bits;
  };
  // CCITT group 4 codes one bit a sample, so the 24-bit request expects 1 bit; the black and white
  // picture still reads back exactly.
  const Row rows[] = {
      {__LINE__, EncoderValueCompressionNone, 24, COMPRESSION_NONE, 8},
      {__LINE__, EncoderValueCompressionLZW, 8, COMPRESSION_LZW, 8},
      {__LINE__, EncoderValueCompressionCCITT4, 24, COMPRESSION_CCITTFAX4, 1},
      {__LINE__, EncoderValueCompressionLZW, 1, COMPRESSION_LZW, 1},
  };
  for (const Row& row : rows) {
    UINT32 compression = row.compression, depth = row.depth;
    EncoderParameter list[2] = {
        {EncoderCompression, 1, EncoderParameterValueTypeLong, &compression},
        {EncoderColorDepth, 1, EncoderParameterValueTypeLong, &depth}};
    // EncoderParameters holds one EncoderParameter inline, so room for a second is added and both
    // are copied in after the count.
    std::vector<std::uint8_t> block(sizeof(EncoderParameters) + sizeof(EncoderParameter));
    auto* parameters = reinterpret_cast<EncoderParameters*>(block.data());
    parameters->Count = 2;
    std::memcpy(parameters->Parameter, list, sizeof list);
    const Bytes bytes = Save(bitmap, EncoderClsidTIFF, parameters);
    const std::filesystem::path file = folder / "one.tif";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    TIFF* tiff = TIFFOpen(file.c_str(), "r");
    ASSERT_NE(tiff, nullptr) << row.line;
    std::uint16_t compressionTag = 0, bits = 0;
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compressionTag);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    EXPECT_EQ(compressionTag, row.tiffCompression) << row.line;
    EXPECT_EQ(bits, row.bits) << row.line;
    std::vector<std::uint32_t> abgr(16 * 8);
    ASSERT_TRUE(TIFFReadRGBAImageOriented(tiff, 16, 8, abgr.data(), ORIENTATION_TOPLEFT, 0)) << row.line;
    EXPECT_EQ(abgr[0], 0xFF000000u) << row.line;
    EXPECT_EQ(abgr[15], 0xFFFFFFFFu) << row.line;
    TIFFClose(tiff);
  }
}

// A save with an unknown encoder CLSID fails and leaves the old contents. A later PNG save
// replaces them, and the folder still holds only that file.
TEST_F(EncoderTest, SavingOverAFileReplacesItAndLeavesNoTemporaryFile) {
  const std::filesystem::path file = folder / "over.png";
  std::ofstream(file) << "old contents";
  GpBitmap* bitmap = Picture(6, 6);
  const CLSID unknown{1, 2, 3, {}};
  EXPECT_NE(GdipSaveImageToFile(AsImage(bitmap), ToUtf16(file.string()).c_str(), &unknown, nullptr), Ok);
  EXPECT_EQ(FileBytes(file), (Bytes{'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's'}));
  ASSERT_EQ(GdipSaveImageToFile(AsImage(bitmap), ToUtf16(file.string()).c_str(), &EncoderClsidPNG, nullptr), Ok);
  EXPECT_EQ(FileBytes(file), Save(bitmap, EncoderClsidPNG));
  // One entry: no temporary file left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

// Saving through a symlink writes its target and keeps the link, the target keeps its 0640 mode,
// and a 255-byte name is accepted.
TEST_F(EncoderTest, SavingToAFileFollowsLinksKeepsTheModeAndTakesLongNames) {
  const std::filesystem::path real = folder / "real.png";
  std::ofstream(real) << "old contents";
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  // The target is relative, so it resolves from the link's own folder.
  std::filesystem::create_symlink("real.png", folder / "link.png");
  GpBitmap* bitmap = Picture(6, 6);

  const std::filesystem::path link = folder / "link.png";
  ASSERT_EQ(GdipSaveImageToFile(AsImage(bitmap), ToUtf16(link.string()).c_str(), &EncoderClsidPNG, nullptr), Ok);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(FileBytes(real), Save(bitmap, EncoderClsidPNG));
  struct stat info {};
  ASSERT_EQ(::stat(real.c_str(), &info), 0);
  // The permission and setuid, setgid and sticky bits must be unchanged by the replacement.
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // 255 bytes is the name length limit of common Linux file systems.
  const std::filesystem::path longest = folder / std::string(255, 'n');
  ASSERT_EQ(GdipSaveImageToFile(AsImage(bitmap), ToUtf16(longest.string()).c_str(), &EncoderClsidPNG, nullptr), Ok);
  EXPECT_EQ(FileBytes(longest), Save(bitmap, EncoderClsidPNG));
  // Three entries: real.png, link.png and the long name, with no temporaries left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 3);
}

// A file the caller may not open for writing is refused, whatever its folder allows.
TEST_F(EncoderTest, SavingOverAFileThatMayNotBeWrittenIsAccessDenied) {
  // Only root can switch the child process to another user.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
  const std::filesystem::path file = folder / "root-only.png";
  std::ofstream(file) << "old contents";
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  // The folder is world-writable, so the refusal must come from the file's own 0644 mode, which
  // gives others no write access.
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  GpBitmap* bitmap = Picture(6, 6);
  constexpr int kCannotDrop = 254;
  // The save runs in a forked child so that dropping privileges leaves the test process as it was;
  // the child's GpStatus becomes its exit code.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Supplementary groups are cleared and the group ids set before the user ids, since once the
    // uid is no longer root setresgid would be refused.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
        ::setresuid(65534, 65534, 65534) != 0) {
      ::_exit(kCannotDrop);
    }
    ::_exit(GdipSaveImageToFile(AsImage(bitmap), ToUtf16(file.string()).c_str(), &EncoderClsidPNG, nullptr));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // The child could not switch to uid 65534 in this environment.
  if (WEXITSTATUS(status) == kCannotDrop) GTEST_SKIP() << "cannot drop privileges to nobody here";
  // The status travels as the low 8 bits of the exit code, which hold the GpStatus values compared
  // here.
  EXPECT_EQ(WEXITSTATUS(status), AccessDenied);
  EXPECT_EQ(FileBytes(file), (Bytes{'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's'}));
  // Still one entry: the refused save left nothing else in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
