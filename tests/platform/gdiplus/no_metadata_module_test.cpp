// Without its metadata module the library keeps its property items in memory and saves images
// that have none as before; only a JPEG or TIFF save that must write items answers
// GenericError, and files read give no items. Run with VANTREL_GDIPLUS_METADATA_MODULE naming
// a file that does not exist.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdiplus/properties/file_properties.h"
#include "tests/platform/gdiplus/session_fixture.h"
#include "tests/platform/gdiplus/vector_stream.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class NoMetadataModuleTest : public SessionTest {
 protected:
  void SetUp() override {
    const char* module = std::getenv("VANTREL_GDIPLUS_METADATA_MODULE");
    ASSERT_NE(module, nullptr) << "run through ctest, which names a missing module";
    ASSERT_NE(std::string(module), "");
    SessionTest::SetUp();
  }

  static GpStatus Save(GpBitmap* bitmap, const CLSID& encoder, Bytes& out) {
    VectorStream stream;
    const GpStatus status = GdipSaveImageToStream(AsImage(bitmap), &stream, &encoder, nullptr);
    out = stream.bytes;
    return status;
  }
};

TEST_F(NoMetadataModuleTest, OnlySavesThatWriteItemsFail) {
  GpBitmap* bitmap = MakeBitmap(6, 6);
  char make[] = "Vantrel";
  const PropertyItem item{0x010F, sizeof make, PropertyTagTypeASCII, make};
  const PropertyItem delay{0x5100, 4, PropertyTagTypeLong, make};
  const struct {
    int line;
    const PropertyItem* set;  // before the save
    PROPID removed;           // before the save, when not 0
    const CLSID* encoder;
    GpStatus status;
  } cases[] = {
      {__LINE__, nullptr, 0, &EncoderClsidJPEG, Ok},
      {__LINE__, nullptr, 0, &EncoderClsidTIFF, Ok},
      {__LINE__, &delay, 0, &EncoderClsidJPEG, Ok},  // GDI+'s own item: nothing to write
      {__LINE__, &item, 0, &EncoderClsidPNG, Ok},
      {__LINE__, nullptr, 0, &EncoderClsidJPEG, GenericError},
      {__LINE__, nullptr, 0, &EncoderClsidTIFF, GenericError},
      {__LINE__, nullptr, 0, &EncoderClsidPNG, Ok},
      {__LINE__, nullptr, 0x010F, &EncoderClsidTIFF, Ok},
  };
  for (const auto& row : cases) {
    if (row.set != nullptr) {
      ASSERT_EQ(GdipSetPropertyItem(AsImage(bitmap), row.set), Ok);
    }
    if (row.removed != 0) {
      ASSERT_EQ(GdipRemovePropertyItem(AsImage(bitmap), row.removed), Ok);
    }
    Bytes saved;
    EXPECT_EQ(Save(bitmap, *row.encoder, saved), row.status) << "line " << row.line;
    EXPECT_EQ(saved.empty(), row.status != Ok) << "line " << row.line;
  }
  // The items themselves never needed the module.
  UINT size = 0;
  EXPECT_EQ(GdipGetPropertyItemSize(AsImage(bitmap), 0x5100, &size), Ok);
  EXPECT_EQ(size, sizeof(PropertyItem) + 4);
  EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
}

TEST_F(NoMetadataModuleTest, FilesWithTagsGiveNoItems) {
  GpBitmap* bitmap = MakeBitmap(4, 4);
  Bytes jpeg, tiff;
  ASSERT_EQ(Save(bitmap, EncoderClsidJPEG, jpeg), Ok);
  ASSERT_EQ(Save(bitmap, EncoderClsidTIFF, tiff), Ok);
  EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
  // An EXIF segment with Make ("Van") right after the JPEG's start.
  const Bytes exif = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0,
                      'I', 'I', 42, 0, 8, 0, 0, 0,                   // header, IFD0 at 8
                      1, 0, 0x0F, 1, 2, 0, 4, 0, 0, 0, 'V', 'a', 'n', 0,  // one entry
                      0, 0, 0, 0};                                   // no next IFD
  Bytes tagged(jpeg.begin(), jpeg.begin() + 2);
  tagged.insert(tagged.end(), exif.begin(), exif.end());
  tagged.insert(tagged.end(), jpeg.begin() + 2, jpeg.end());
  for (const Bytes* file : {&tagged, &tiff}) {
    Bitmap read(1, 1, PixelFormat32bppARGB);
    AttachFileProperties(*file, read);
    EXPECT_TRUE(read.Info().properties.empty());
  }
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
