#pragma once
// JPEG and TIFF files with tags, for the property tests: pixels from the library's own encoders
// (libtiff for a big-endian TIFF), tags written and read by exiv2 directly.
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "tests/platform/gdiplus/session_fixture.h"
#include "tests/platform/gdiplus/vector_stream.h"

namespace vantrel::platform::gdiplus::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Saved(GpBitmap* bitmap, const CLSID& encoder) {
  VectorStream stream;
  EXPECT_EQ(GdipSaveImageToStream(AsImage(bitmap), &stream, &encoder, nullptr), Ok);
  return stream.bytes;
}

// A bitmap of a few colours, so that saves have pixels worth comparing.
inline GpBitmap* PatternBitmap(int width, int height) {
  GpBitmap* bitmap = MakeBitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const ARGB colour = 0xFF000000u | static_cast<ARGB>(x * 30) << 16 | (y * 60) << 8 | 0x40;
      EXPECT_EQ(GdipBitmapSetPixel(bitmap, x, y, colour), Ok);
    }
  }
  return bitmap;
}

// A tag as exiv2 names it, with its value in exiv2's text form.
struct ExifTag {
  const char* key;
  const char* value;
};

inline Bytes Contents(Exiv2::BasicIo& io) {
  io.open();
  const Exiv2::DataBuf data = io.read(static_cast<long>(io.size()));
  io.close();
  return Bytes(data.pData_, data.pData_ + data.size_);
}

// The file with the tags added; a file without tags yet gets them in `order`.
inline Bytes WithTags(const Bytes& file, Exiv2::ByteOrder order, std::span<const ExifTag> tags) {
  auto image = Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size()));
  image->readMetadata();
  Exiv2::ExifData exif = image->exifData();
  for (const ExifTag& tag : tags) exif[tag.key] = std::string(tag.value);
  image->setByteOrder(order);
  image->setExifData(exif);
  image->writeMetadata();
  return Contents(image->io());
}

// The JPEG with an EXIF segment holding `tiff` (a TIFF header and its directories) right after
// its start: for tags exiv2 would not write as they are.
inline Bytes WithExifSegment(const Bytes& jpeg, const Bytes& tiff) {
  const std::size_t length = 2 + 6 + tiff.size();
  Bytes file(jpeg.begin(), jpeg.begin() + 2);
  const Bytes header = {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                        static_cast<std::uint8_t>(length), 'E', 'x', 'i', 'f', 0, 0};
  file.insert(file.end(), header.begin(), header.end());
  file.insert(file.end(), tiff.begin(), tiff.end());
  file.insert(file.end(), jpeg.begin() + 2, jpeg.end());
  return file;
}

// A tag of the file in exiv2's text form, or "absent".
inline std::string TagOf(const Bytes& file, const char* key) {
  auto image = Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size()));
  image->readMetadata();
  const auto found = image->exifData().findKey(Exiv2::ExifKey(key));
  return found == image->exifData().end() ? "absent" : found->toString();
}

inline Exiv2::ByteOrder ByteOrderOf(const Bytes& file) {
  auto image = Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size()));
  image->readMetadata();
  return image->byteOrder();
}

// A fresh file name in the test's temporary folder, removed with the object.
class TempFile {
 public:
  TempFile() {
    static std::atomic<int> next{0};
    path_ = ::testing::TempDir() + "vantrel-exif-" + std::to_string(::getpid()) + "-" +
            std::to_string(next++) + ".tif";
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& Path() const { return path_; }
  Bytes Read() const {
    std::ifstream in(path_, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const Bytes& bytes) const {
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::string path_;
};

// An uncompressed RGB TIFF written by libtiff in big-endian byte order.
inline Bytes BigEndianTiff(std::uint32_t width, std::uint32_t height) {
  TempFile file;
  TIFF* tiff = TIFFOpen(file.Path().c_str(), "wb");
  EXPECT_NE(tiff, nullptr);
  if (tiff == nullptr) return {};
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
  std::vector<std::uint8_t> row(width * 3);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 7 + y);
    TIFFWriteScanline(tiff, row.data(), y, 0);
  }
  TIFFClose(tiff);
  return file.Read();
}

// A TIFF's first page as libtiff reads it: width, height and its rows as stored (not turned
// by the orientation tag, as libtiff's RGBA reader would).
struct TiffRaster {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rows;
  bool operator==(const TiffRaster&) const = default;
};

inline TiffRaster ReadTiff(const Bytes& bytes) {
  TempFile file;
  file.Write(bytes);
  TiffRaster raster;
  TIFF* tiff = TIFFOpen(file.Path().c_str(), "r");
  EXPECT_NE(tiff, nullptr);
  if (tiff == nullptr) return raster;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &raster.width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &raster.height);
  const auto rowSize = static_cast<std::size_t>(TIFFScanlineSize(tiff));
  raster.rows.resize(rowSize * raster.height);
  for (std::uint32_t y = 0; y < raster.height; ++y) {
    EXPECT_EQ(TIFFReadScanline(tiff, raster.rows.data() + y * rowSize, y, 0), 1);
  }
  TIFFClose(tiff);
  return raster;
}

// A JPEG from its first scan on: the coded pixels, whatever segments come before.
inline Bytes ScanOf(const Bytes& jpeg) {
  for (std::size_t at = 2; at + 4 <= jpeg.size();) {
    if (jpeg[at] != 0xFF) break;
    if (jpeg[at + 1] == 0xDA) return Bytes(jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
    at += 2 + (std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
  }
  ADD_FAILURE() << "no scan in the JPEG";
  return {};
}

}  // namespace vantrel::platform::gdiplus::testing
