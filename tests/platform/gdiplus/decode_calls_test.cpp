// Reading images through the flat calls: files and streams, the decoder list, round trips
// through the library's own encoders, and damaged files, each of which answers a status.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/memory/global_memory.h"
#include "platform/memory/stream_on_hglobal.h"
#include "tests/platform/gdiplus/session_fixture.h"
#include "tests/platform/gdiplus/vector_stream.h"
#include "tests/support/file_bytes.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Widens each byte of the narrow path to one UTF-16 unit. This matches the path only while its
// bytes are ASCII, as the temp-folder names here are.
std::u16string Utf16(const std::filesystem::path& path) {
  const std::string text = path.string();
  return {text.begin(), text.end()};
}

// A stream over `bytes` that claims a size of `claimed` and whose reads fail once `good`
// bytes were read.
class OddStream final : public IStream {
 public:
  // `claimed` is what Stat reports as the size; `good` is how many bytes can be read before reads
  // start failing.
  OddStream(std::vector<std::uint8_t> bytes, std::uint64_t claimed, std::size_t good)
      : bytes_(std::move(bytes)), claimed_(claimed), good_(good) {}
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Reference counting is not kept; the stream lives on the test's stack and the constants only
  // satisfy the interface.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // Once at_ reaches good_ while bytes remain, every read fails. Otherwise it copies the smallest
  // of the request, the bytes left and the good bytes left. For example, with good 100 a first
  // 4096-byte read returns 100 bytes and the next one fails. With good equal to the size, a read
  // at the end returns S_OK and 0 bytes.
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    if (at_ >= good_ && at_ < bytes_.size()) return STG_E_INVALIDFUNCTION;
    const std::size_t n = std::min<std::size_t>({count, bytes_.size() - at_, good_ - at_});
    if (n > 0) std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    if (read) *read = static_cast<ULONG>(n);
    return S_OK;
  }
  HRESULT Write(const void*, ULONG, ULONG*) override { return STG_E_MEDIUMFULL; }
  // The move is ignored and only the current position is reported, so the position changes only by
  // reading.
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER* position) override {
    if (position) position->QuadPart = at_;
    return S_OK;
  }
  HRESULT SetSize(ULARGE_INTEGER) override { return STG_E_INVALIDFUNCTION; }
  HRESULT Commit(DWORD) override { return S_OK; }
  // Only the size field is filled, with the claimed value whatever the stream really holds.
  HRESULT Stat(STATSTG* statistics, DWORD) override {
    statistics->cbSize.QuadPart = claimed_;
    return S_OK;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t claimed_;
  std::size_t good_;
  std::size_t at_ = 0;
};

class DecodeCallsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    folder = std::filesystem::temp_directory_path() /
             ("vantrel-decode-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    // Every bitmap registered through Keep is disposed before the base TearDown runs and after the
    // test body, so tests never dispose their own.
    for (GpBitmap* bitmap : made) GdipDisposeImage(AsImage(bitmap));
    std::filesystem::remove_all(folder);
    SessionTest::TearDown();
  }

  // Many colours (so PNG keeps them as RGBA) with every alpha, half-transparent ones too.
  GpBitmap* Picture(int width, int height, PixelFormat format = PixelFormat32bppARGB) {
    // Alpha is (x * 37 + y * 11) % 256 for ARGB, otherwise 255. At (1, 0) the alpha is 37, red is
    // 6, green 0 and blue 0, giving 0x25060000. A pixel whose alpha works out to 0 is stored as 0,
    // colour bits included.
    GpBitmap* bitmap = Keep(MakeBitmap(width, height, format));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const ARGB alpha = format == PixelFormat32bppARGB ? (x * 37 + y * 11) % 256 : 255;
        const ARGB colour = alpha << 24 | ARGB(x * 6) << 16 | ARGB(y * 6) << 8 | ARGB((x * y) % 256);
        EXPECT_EQ(GdipBitmapSetPixel(bitmap, x, y, alpha == 0 ? 0 : colour), Ok);
      }
    }
    return bitmap;
  }

  // Encodes into an in-memory stream and returns whatever bytes it holds.
  Bytes Save(GpBitmap* bitmap, const CLSID& encoder, const EncoderParameters* parameters = nullptr) {
    VectorStream stream;
    EXPECT_EQ(GdipSaveImageToStream(AsImage(bitmap), &stream, &encoder, parameters), Ok);
    return stream.bytes;
  }

  GpStatus FromBytes(const Bytes& bytes, GpBitmap** bitmap, bool colourManaged = false) {
    VectorStream stream;
    stream.bytes = bytes;
    const GpStatus status = colourManaged ? GdipCreateBitmapFromStreamICM(&stream, bitmap)
                                          : GdipCreateBitmapFromStream(&stream, bitmap);
    // A count of 1 after the call means the decoder released every reference it took to the
    // stream.
    EXPECT_EQ(stream.references, 1u);  // no reference kept
    if (status == Ok) Keep(*bitmap);
    return status;
  }

  GpStatus FromFile(const std::filesystem::path& path, GpBitmap** bitmap) {
    const std::u16string name = Utf16(path);
    const GpStatus status = GdipCreateBitmapFromFile(name.c_str(), bitmap);
    if (status == Ok) Keep(*bitmap);
    return status;
  }

  // Writes without checking the result; a failed write shows up later as a decode status.
  std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
    const auto path = folder / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  GpBitmap* Keep(GpBitmap* bitmap) {
    made.push_back(bitmap);
    return bitmap;
  }

  // Both helpers return a zero value after a failed expectation when the query fails.
  static PixelFormat FormatOf(GpBitmap* bitmap) {
    PixelFormat format = 0;
    EXPECT_EQ(GdipGetImagePixelFormat(AsImage(bitmap), &format), Ok);
    return format;
  }

  static GUID RawFormatOf(GpBitmap* bitmap) {
    GUID format{};
    EXPECT_EQ(GdipGetImageRawFormat(AsImage(bitmap), &format), Ok);
    return format;
  }

  std::filesystem::path folder;
  std::vector<GpBitmap*> made;
};

TEST_F(DecodeCallsTest, TheListDescribesSixDecodersInTheCallersBuffer) {
  UINT count = 0, size = 0;
  ASSERT_EQ(GdipGetImageDecodersSize(&count, &size), Ok);
  ASSERT_EQ(count, 6u);
  std::vector<std::uint8_t> buffer(size);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  // Both the byte size and the count must be at least what GdipGetImageDecodersSize reported; one
  // short in either is refused.
  EXPECT_EQ(GdipGetImageDecoders(count, size - 1, codecs), InsufficientBuffer);
  EXPECT_EQ(GdipGetImageDecoders(count - 1, size, codecs), InsufficientBuffer);
  EXPECT_EQ(GdipGetImageDecoders(count, size, nullptr), InvalidParameter);
  ASSERT_EQ(GdipGetImageDecoders(count, size, codecs), Ok);
  // Entries follow the list's order, so record i is compared with row i. Signatures containing NUL
  // bytes are built with an explicit length of 4 so the zeros stay in the string.
  const struct {
    CLSID clsid;
    GUID format;
    std::u16string mime;
    std::vector<std::string> signatures;
  } expected[] = {
      {EncoderClsidBMP, ImageFormatBMP, u"image/bmp", {"BM"}},
      {EncoderClsidJPEG, ImageFormatJPEG, u"image/jpeg", {"\xFF\xD8"}},
      {EncoderClsidGIF, ImageFormatGIF, u"image/gif", {"GIF87a", "GIF89a"}},
      {EncoderClsidTIFF, ImageFormatTIFF, u"image/tiff", {{"II*\0", 4}, {"MM\0*", 4}}},
      {EncoderClsidPNG, ImageFormatPNG, u"image/png", {"\x89PNG\r\n\x1A\n"}},
      {{0x557CF407, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
       ImageFormatIcon, u"image/x-icon", {{"\0\0\1\0", 4}}},
  };
  const std::uint8_t* end = buffer.data() + buffer.size();
  for (UINT i = 0; i < count; ++i) {
    const ImageCodecInfo& codec = codecs[i];
    EXPECT_EQ(codec.Clsid, expected[i].clsid) << i;
    EXPECT_EQ(codec.FormatID, expected[i].format) << i;
    EXPECT_EQ(std::u16string(codec.MimeType), expected[i].mime) << i;
    // In GDI+ flag 0x2 marks a decoder and 0x1 an encoder.
    EXPECT_TRUE(codec.Flags & 0x2) << "a decoder: " << i;
    EXPECT_FALSE(codec.Flags & 0x1) << "not an encoder: " << i;
    ASSERT_EQ(codec.SigCount, expected[i].signatures.size()) << i;
    for (UINT s = 0; s < codec.SigCount; ++s) {
      const std::string& signature = expected[i].signatures[s];
      ASSERT_EQ(codec.SigSize, signature.size()) << i;
      EXPECT_EQ(std::memcmp(codec.SigPattern + s * codec.SigSize, signature.data(), codec.SigSize), 0)
          << i;
      for (UINT b = 0; b < codec.SigSize; ++b) EXPECT_EQ(codec.SigMask[s * codec.SigSize + b], 0xFF);
    }
    // The name and the last mask byte must both lie inside the caller's buffer, so strings and
    // tables are written after the records and not kept elsewhere.
    for (const void* p : {static_cast<const void*>(codec.CodecName),
                          static_cast<const void*>(codec.SigMask + codec.SigCount * codec.SigSize - 1)}) {
      EXPECT_GE(static_cast<const std::uint8_t*>(p), buffer.data()) << i;
      EXPECT_LT(static_cast<const std::uint8_t*>(p), end) << i;
    }
  }
}

TEST_F(DecodeCallsTest, PngRoundTripsKeepEveryPixelHalfTransparentOnesToo) {
  GpBitmap* original = Picture(48, 40);
  const Bytes png = Save(original, EncoderClsidPNG);
  GpBitmap* fromStream = nullptr;
  ASSERT_EQ(FromBytes(png, &fromStream), Ok);
  GpBitmap* fromFile = nullptr;
  ASSERT_EQ(FromFile(Write("picture.png", png), &fromFile), Ok);
  const std::vector<ARGB> expected = PixelsOf(original);
  for (GpBitmap* decoded : {fromStream, fromFile}) {
    // The decoded copies must match exactly, in format and in every pixel, alpha included.
    EXPECT_EQ(FormatOf(decoded), PixelFormat32bppARGB);
    EXPECT_EQ(RawFormatOf(decoded), ImageFormatPNG);
    EXPECT_EQ(PixelsOf(decoded), expected);
  }
}

TEST_F(DecodeCallsTest, BmpRoundTripsKeepEveryPixel) {
  GpBitmap* original = Picture(33, 7, PixelFormat24bppRGB);
  const Bytes bmp = Save(original, EncoderClsidBMP);
  GpBitmap* fromStream = nullptr;
  ASSERT_EQ(FromBytes(bmp, &fromStream), Ok);
  GpBitmap* fromFile = nullptr;
  ASSERT_EQ(FromFile(Write("picture.bmp", bmp), &fromFile), Ok);
  for (GpBitmap* decoded : {fromStream, fromFile}) {
    EXPECT_EQ(FormatOf(decoded), PixelFormat24bppRGB);
    EXPECT_EQ(RawFormatOf(decoded), ImageFormatBMP);
    EXPECT_EQ(PixelsOf(decoded), PixelsOf(original));
  }
}

TEST_F(DecodeCallsTest, JpegRoundTripsStayWithinTheCodecsLoss) {
  // Smooth colours, which JPEG keeps well at high quality.
  GpBitmap* original = Keep(MakeBitmap(64, 48, PixelFormat24bppRGB));
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Red runs 0 to 252 in steps of 4 and green 0 to 235 in steps of 5, with blue fixed at 90.
      ASSERT_EQ(GdipBitmapSetPixel(original, x, y, 0xFF000000 | ARGB(x * 4) << 16 | ARGB(y * 5) << 8 | 90), Ok);
    }
  }
  ULONG quality = 95;
  const EncoderParameters parameters{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality}}};
  const Bytes jpeg = Save(original, EncoderClsidJPEG, &parameters);
  GpBitmap* fromStream = nullptr;
  ASSERT_EQ(FromBytes(jpeg, &fromStream), Ok);
  GpBitmap* fromFile = nullptr;
  ASSERT_EQ(FromFile(Write("picture.jpg", jpeg), &fromFile), Ok);
  const std::vector<ARGB> expected = PixelsOf(original);
  for (GpBitmap* decoded : {fromStream, fromFile}) {
    EXPECT_EQ(FormatOf(decoded), PixelFormat24bppRGB);
    EXPECT_EQ(RawFormatOf(decoded), ImageFormatJPEG);
    const std::vector<ARGB> actual = PixelsOf(decoded);
    ASSERT_EQ(actual.size(), expected.size());
    int worst = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
      // Every decoded pixel must be opaque, and no colour channel may stray more than 6 from the
      // original.
      EXPECT_EQ(actual[i] >> 24, 0xFFu);
      for (int shift = 0; shift < 24; shift += 8) {
        worst = std::max(worst, std::abs(int((actual[i] >> shift) & 0xFF) - int((expected[i] >> shift) & 0xFF)));
      }
    }
    EXPECT_LE(worst, 6);
  }
}

TEST_F(DecodeCallsTest, TheContentDecidesTheFormatNotTheName) {
  GpBitmap* original = Picture(20, 10);
  const Bytes png = Save(original, EncoderClsidPNG);
  const Bytes jpeg = Save(original, EncoderClsidJPEG);
  GpBitmap* decoded = nullptr;
  ASSERT_EQ(FromFile(Write("really-a-png.jpg", png), &decoded), Ok);
  EXPECT_EQ(RawFormatOf(decoded), ImageFormatPNG);
  ASSERT_EQ(FromFile(Write("really-a-jpeg.png", jpeg), &decoded), Ok);
  EXPECT_EQ(RawFormatOf(decoded), ImageFormatJPEG);
  ASSERT_EQ(FromFile(Write("no-extension", png), &decoded), Ok);
  EXPECT_EQ(RawFormatOf(decoded), ImageFormatPNG);
  const Bytes text = {'h', 'e', 'l', 'l', 'o'};
  // The sentinel 1 shows that a failed call resets the output to null rather than leaving it
  // alone.
  decoded = reinterpret_cast<GpBitmap*>(1);
  EXPECT_EQ(FromFile(Write("text.png", text), &decoded), UnknownImageFormat);
  EXPECT_EQ(decoded, nullptr);
}

TEST_F(DecodeCallsTest, AStreamIsReadFromItsPositionToItsEnd) {
  const Bytes png = Save(Picture(24, 24), EncoderClsidPNG);
  VectorStream stream;
  stream.bytes = {'j', 'u', 'n', 'k'};
  stream.bytes.insert(stream.bytes.end(), png.begin(), png.end());
  LARGE_INTEGER skip;
  skip.QuadPart = 4;
  // Decoding starts at the stream's current position, so the four junk bytes before the PNG are
  // skipped.
  ASSERT_EQ(stream.Seek(skip, STREAM_SEEK_SET, nullptr), S_OK);
  GpBitmap* decoded = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromStream(&stream, &decoded), Ok);
  Keep(decoded);
  EXPECT_EQ(stream.references, 1u);

  // The memory stream the wrappers make (GlobalAlloc, CreateStreamOnHGlobal) works as well.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, png.size());
  ASSERT_NE(memory, nullptr);
  std::memcpy(GlobalLock(memory), png.data(), png.size());
  GlobalUnlock(memory);
  IStream* global = nullptr;
  // With fDeleteOnRelease 0 the stream does not free the memory, so the test releases the stream
  // and then frees the memory itself, in that order.
  ASSERT_EQ(CreateStreamOnHGlobal(memory, 0, &global), S_OK);
  GpBitmap* fromGlobal = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromStream(global, &fromGlobal), Ok);
  Keep(fromGlobal);
  EXPECT_EQ(PixelsOf(fromGlobal), PixelsOf(decoded));
  global->Release();
  GlobalFree(memory);
}

TEST_F(DecodeCallsTest, ColourManagementWithoutAProfileChangesNothing) {
  GpBitmap* original = Picture(24, 24);
  const Bytes png = Save(original, EncoderClsidPNG);
  GpBitmap* plain = nullptr;
  GpBitmap* managed = nullptr;
  ASSERT_EQ(FromBytes(png, &plain), Ok);
  ASSERT_EQ(FromBytes(png, &managed, true), Ok);
  // The PNG carries no colour profile, so the ICM variants must give the same pixels as plain
  // decoding.
  EXPECT_EQ(PixelsOf(managed), PixelsOf(plain));
  const std::u16string name = Utf16(Write("picture.png", png));
  GpBitmap* fromFile = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromFileICM(name.c_str(), &fromFile), Ok);
  Keep(fromFile);
  EXPECT_EQ(PixelsOf(fromFile), PixelsOf(plain));
}

TEST_F(DecodeCallsTest, FilesAndStreamsThatCannotBeReadAnswerAStatus) {
  GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(1);
  // Each failing file call must also leave the output null, checked after the first one.
  EXPECT_EQ(FromFile(folder / "missing.png", &bitmap), FileNotFound);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(FromFile(folder / "missing-folder" / "x.png", &bitmap), FileNotFound);
  EXPECT_EQ(FromFile(folder, &bitmap), Win32Error);  // a folder
  EXPECT_EQ(GdipCreateBitmapFromFile(u"", &bitmap), InvalidParameter);
  EXPECT_EQ(GdipCreateBitmapFromFile(nullptr, &bitmap), InvalidParameter);
  const std::u16string name = Utf16(Write("x.png", Save(Picture(2, 2), EncoderClsidPNG)));
  EXPECT_EQ(GdipCreateBitmapFromFile(name.c_str(), nullptr), InvalidParameter);
  if (::geteuid() != 0) {  // root reads whatever the permissions say
    ::chmod((folder / "x.png").c_str(), 0);
    EXPECT_EQ(GdipCreateBitmapFromFile(name.c_str(), &bitmap), AccessDenied);
  }

  EXPECT_EQ(GdipCreateBitmapFromStream(nullptr, &bitmap), InvalidParameter);
  const Bytes png = Save(Picture(24, 24), EncoderClsidPNG);
  // Reads fail after 100 bytes; the failure surfaces as Win32Error with no bitmap.
  OddStream failing(png, png.size(), 100);
  EXPECT_EQ(GdipCreateBitmapFromStream(&failing, &bitmap), Win32Error);
  EXPECT_EQ(bitmap, nullptr);
  // A size claimed far beyond what the stream holds costs nothing: reading stops at its end.
  OddStream boasting(png, std::uint64_t{1} << 40, png.size());
  ASSERT_EQ(GdipCreateBitmapFromStream(&boasting, &bitmap), Ok);
  Keep(bitmap);
  VectorStream empty;
  // An empty stream has no signature to match, so no decoder claims it.
  EXPECT_EQ(GdipCreateBitmapFromStream(&empty, &bitmap), UnknownImageFormat);
  EXPECT_EQ(GdipCreateBitmapFromStream(&empty, nullptr), InvalidParameter);
}

TEST_F(DecodeCallsTest, DamagedFilesAnswerAStatusAndNoBitmap) {
  const std::filesystem::path data = VANTREL_TEST_DATA;
  const struct {
    int line;
    const char* file;
    GpStatus status;
  } cases[] = {
      {__LINE__, "png_signature_only.png", InvalidParameter},
      {__LINE__, "png_bad_ihdr_crc.png", InvalidParameter},
      {__LINE__, "png_zero_width.png", InvalidParameter},
      {__LINE__, "png_no_idat.png", InvalidParameter},
      {__LINE__, "png_truncated_idat.png", InvalidParameter},
      {__LINE__, "png_huge_dimensions.png", OutOfMemory},
      {__LINE__, "png_width_beyond_limit.png", OutOfMemory},
      {__LINE__, "jpeg_soi_only.jpg", InvalidParameter},
      {__LINE__, "jpeg_no_sof.jpg", InvalidParameter},
      {__LINE__, "jpeg_truncated_scan.jpg", InvalidParameter},
      {__LINE__, "jpeg_huge_dimensions.jpg", OutOfMemory},
      {__LINE__, "bmp_header_only.bmp", InvalidParameter},
      {__LINE__, "bmp_truncated_pixels.bmp", InvalidParameter},
      {__LINE__, "bmp_pixel_offset_beyond_file.bmp", InvalidParameter},
      {__LINE__, "bmp_huge_dimensions.bmp", OutOfMemory},
      {__LINE__, "ico_zero_images.ico", InvalidParameter},
      {__LINE__, "ico_entry_beyond_file.ico", InvalidParameter},
      {__LINE__, "ico_truncated_image.ico", InvalidParameter},
  };
  for (const auto& row : cases) {
    // Each case is tried from a stream and from its file path; both must give the same status and
    // a null output. The line number names the failing row.
    SCOPED_TRACE(::testing::Message() << "line " << row.line << ": " << row.file);
    const Bytes bytes = vantrel::testing::FileBytes(data / row.file);
    ASSERT_FALSE(bytes.empty());
    GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(1);
    EXPECT_EQ(FromBytes(bytes, &bitmap), row.status);
    EXPECT_EQ(bitmap, nullptr);
    bitmap = reinterpret_cast<GpBitmap*>(1);
    EXPECT_EQ(FromFile(data / row.file, &bitmap), row.status);
    EXPECT_EQ(bitmap, nullptr);
  }
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
