// EXIF and TIFF tags as property items: read from JPEG and TIFF files in either byte order,
// and written back when an image that has items is saved as JPEG or TIFF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

#include "platform/gdiplus/properties/file_properties.h"
#include "tests/platform/gdiplus/exif_files.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

// An item as the library should report it, with the value bytes exactly as stored.
struct Item {
  PROPID id;
  WORD type;
  Bytes value;
};

// Keeps the terminating zero, so Ascii("Van") is four bytes, the form ASCII items are expected in.
Bytes Ascii(const char* text) { return Bytes(text, text + std::strlen(text) + 1); }

// Each tag as exiv2 writes it and the item it must come back as: the value little-endian.
struct TagAndItem {
  ExifTag tag;
  Item item;
};
// Values are little-endian: 70000 is 0x00011170, giving 0x70 0x11 1 0. The -1 of -1/3 is FF FF FF
// FF, and 1234 is 0x4D2, giving 0xD2 4. UserComment keeps its 8-byte charset prefix and has no
// terminator.
const TagAndItem kTags[] = {
    {{"Exif.Image.Make", "Vantrel"}, {0x010F, PropertyTagTypeASCII, Ascii("Vantrel")}},
    {{"Exif.Image.Model", "QR-1"}, {0x0110, PropertyTagTypeASCII, Ascii("QR-1")}},
    {{"Exif.Image.Orientation", "6"}, {0x0112, PropertyTagTypeShort, {6, 0}}},
    {{"Exif.Photo.ExposureTime", "1/250"},
     {0x829A, PropertyTagTypeRational, {1, 0, 0, 0, 250, 0, 0, 0}}},
    {{"Exif.Photo.DateTimeOriginal", "2026:12:12 17:00:00"},
     {0x9003, PropertyTagTypeASCII, Ascii("2026:12:12 17:00:00")}},
    {{"Exif.Photo.ExposureBiasValue", "-1/3"},
     {0x9204, PropertyTagTypeSRational, {0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0}}},
    {{"Exif.Photo.PixelXDimension", "70000"}, {0xA002, PropertyTagTypeLong, {0x70, 0x11, 1, 0}}},
    {{"Exif.Photo.UserComment", "charset=Ascii hi"},
     {0x9286, PropertyTagTypeUndefined, {'A', 'S', 'C', 'I', 'I', 0, 0, 0, 'h', 'i'}}},
    {{"Exif.GPSInfo.GPSVersionID", "2 3 0 0"}, {0x0000, PropertyTagTypeByte, {2, 3, 0, 0}}},
    {{"Exif.GPSInfo.GPSLatitudeRef", "N"}, {0x0001, PropertyTagTypeASCII, Ascii("N")}},
    {{"Exif.GPSInfo.GPSLatitude", "52/1 31/1 1234/100"},
     {0x0002,
      PropertyTagTypeRational,
      {52, 0, 0, 0, 1, 0, 0, 0, 31, 0, 0, 0, 1, 0, 0, 0, 0xD2, 4, 0, 0, 100, 0, 0, 0}}},
};

// The exiv2 half of kTags, in the form WithTags takes.
std::vector<ExifTag> Tags() {
  std::vector<ExifTag> tags;
  for (const auto& row : kTags) tags.push_back(row.tag);
  return tags;
}

// A fresh 1 by 1 bitmap has no items, so the list holds only what the file supplied.
std::vector<PropertyValue> ItemsOf(const Bytes& file) {
  Bitmap bitmap(1, 1, PixelFormat32bppARGB);
  AttachFileProperties(file, bitmap);
  return bitmap.Info().properties;
}

std::optional<PropertyValue> Find(const std::vector<PropertyValue>& items, PROPID id) {
  const auto found = std::find_if(items.begin(), items.end(),
                                  [id](const PropertyValue& item) { return item.id == id; });
  return found == items.end() ? std::nullopt : std::optional(*found);
}

// A short or long item as a number.
std::uint32_t NumberOf(const PropertyValue& item) {
  // Little-endian, with short items taking two bytes and all others four; a shorter value stops
  // early. For example, {0x70, 0x11, 1, 0} gives 70000.
  std::uint32_t number = 0;
  const std::size_t width = item.type == PropertyTagTypeShort ? 2 : 4;
  for (std::size_t i = 0; i < width && i < item.value.size(); ++i) {
    number |= std::uint32_t{item.value[i]} << (8 * i);
  }
  return number;
}

// The ASSERT returns only from this helper, so a missing tag ends the checks for this list. Each
// message names the tag and the caller's source line.
void ExpectEveryTag(const std::vector<PropertyValue>& items, int line) {
  for (const auto& row : kTags) {
    const auto found = Find(items, row.item.id);
    ASSERT_TRUE(found) << row.tag.key << ", line " << line;
    EXPECT_EQ(found->type, row.item.type) << row.tag.key << ", line " << line;
    EXPECT_EQ(found->value, row.item.value) << row.tag.key << ", line " << line;
  }
}

// The const_cast only fits PropertyItem's non-const value pointer. The bytes stay owned by value
// for the duration of the call.
GpStatus Set(GpBitmap* bitmap, const PropertyValue& value) {
  const PropertyItem item{value.id, static_cast<UINT>(value.value.size()), value.type,
                          const_cast<std::uint8_t*>(value.value.data())};
  return GdipSetPropertyItem(AsImage(bitmap), &item);
}

using FilePropertiesTest = SessionTest;

TEST_F(FilePropertiesTest, TagsOfJpegAndTiffInEitherByteOrderBecomeItems) {
  // JPEG and TIFF come from the same pattern, which is disposed once both are saved.
  GpBitmap* pattern = PatternBitmap(8, 4);
  const Bytes jpeg = Saved(pattern, EncoderClsidJPEG);
  const Bytes tiff = Saved(pattern, EncoderClsidTIFF);
  ASSERT_EQ(GdipDisposeImage(AsImage(pattern)), Ok);
  const auto tags = Tags();
  const struct {
    int line;
    Bytes file;
    Exiv2::ByteOrder order;
    std::uint32_t width;  // 0: a JPEG, whose EXIF holds no layout
  } files[] = {
      {__LINE__, WithTags(jpeg, Exiv2::littleEndian, tags), Exiv2::littleEndian, 0},
      {__LINE__, WithTags(jpeg, Exiv2::bigEndian, tags), Exiv2::bigEndian, 0},
      {__LINE__, WithTags(tiff, Exiv2::littleEndian, tags), Exiv2::littleEndian, 8},
      {__LINE__, WithTags(BigEndianTiff(5, 3), Exiv2::bigEndian, tags), Exiv2::bigEndian, 5},
  };
  for (const auto& file : files) {
    // The byte order is checked first, so each row really tests the order it names.
    ASSERT_EQ(ByteOrderOf(file.file), file.order) << "line " << file.line;
    const std::vector<PropertyValue> items = ItemsOf(file.file);
    ExpectEveryTag(items, file.line);
    std::set<PROPID> ids;
    for (const auto& item : items) {
      // No id may repeat. Each type must have a nonzero unit size, and each value must be a whole
      // number of units.
      EXPECT_TRUE(ids.insert(item.id).second) << std::hex << item.id << " twice";
      EXPECT_NE(PropertyTypeUnit(item.type), 0u) << std::hex << item.id;
      EXPECT_EQ(item.value.size() % PropertyTypeUnit(item.type), 0u) << std::hex << item.id;
    }
    // ImageWidth comes only from a TIFF's own layout: 8 for the pattern save and 5 for the libtiff
    // file.
    const auto width = Find(items, 0x0100);
    EXPECT_EQ(width.has_value(), file.width != 0) << "line " << file.line;
    if (width) {
      EXPECT_EQ(NumberOf(*width), file.width) << "line " << file.line;
    }
  }
}

TEST_F(FilePropertiesTest, ItemsAlreadyThereStayAndUnreadableFilesAddNothing) {
  GpBitmap* pattern = PatternBitmap(4, 4);
  const Bytes jpeg = Saved(pattern, EncoderClsidJPEG);
  ASSERT_EQ(GdipDisposeImage(AsImage(pattern)), Ok);
  const auto tags = Tags();
  const Bytes tagged = WithTags(jpeg, Exiv2::littleEndian, tags);

  Bitmap bitmap(1, 1, PixelFormat32bppARGB);
  // An item already on the bitmap keeps its value and place. The count matching a fresh read shows
  // the file's Make was neither added beside it nor put in its place.
  bitmap.Info().properties.push_back({0x010F, PropertyTagTypeASCII, Ascii("Mine")});
  AttachFileProperties(tagged, bitmap);
  EXPECT_EQ(bitmap.Info().properties.front().value, Ascii("Mine"));
  EXPECT_EQ(bitmap.Info().properties.size(), ItemsOf(tagged).size());

  // Text without its terminating zero gets one.
  const Bytes unterminated = {'I', 'I', 42, 0, 8, 0, 0, 0,  // header, IFD0 at 8
                              1, 0, 0x0F, 1, 2, 0, 3, 0, 0, 0, 'V', 'a', 'n', 0, 0, 0, 0, 0};
  // The directory has one entry: tag 0x010F, type 2, count 3, with "Van" inline and a
  // next-directory offset of 0. The item must still come back as "Van" plus a zero.
  const auto make = Find(ItemsOf(WithExifSegment(jpeg, unterminated)), 0x010F);
  ASSERT_TRUE(make);
  EXPECT_EQ(make->value, Ascii("Van"));

  // Cut off partway into the EXIF data.
  const Bytes exifStart(tagged.begin(), tagged.begin() + 40);
  Bytes garbledExif = tagged;
  // XOR with 0x5A scrambles bytes 12 to 59 of the tagged file.
  for (std::size_t i = 12; i < 60; ++i) garbledExif[i] ^= 0x5A;
  // A TIFF header whose IFD0 offset, 0x7FFFFFFF, lies far past the end of the 10-byte file.
  const Bytes tiffHeaderOnly = {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0};
  const struct {
    int line;
    Bytes file;
  } damaged[] = {
      {__LINE__, jpeg},  // no EXIF at all
      {__LINE__, exifStart},
      {__LINE__, garbledExif},
      {__LINE__, tiffHeaderOnly},
      {__LINE__, Bytes(tagged.begin(), tagged.begin() + 4)},
      {__LINE__, {}},
  };
  // No row may yield even part of its items.
  for (const auto& row : damaged) {
    EXPECT_TRUE(ItemsOf(row.file).empty()) << "line " << row.line;
  }
}

// Items set on a bitmap, saved as JPEG and TIFF, read back by exiv2 and by the library.
TEST_F(FilePropertiesTest, ItemsAreWrittenBackOnJpegAndTiffSave) {
  const struct {
    int line;
    const CLSID* encoder;
  } saves[] = {{__LINE__, &EncoderClsidJPEG}, {__LINE__, &EncoderClsidTIFF}};
  for (const auto& save : saves) {
    GpBitmap* plain = PatternBitmap(8, 4);
    GpBitmap* tagged = PatternBitmap(8, 4);
    for (const auto& row : kTags) {
      // Every kTags item is set through the public call, just as a caller would.
      ASSERT_EQ(Set(tagged, {row.item.id, row.item.type, row.item.value}), Ok);
    }
    // The encoder's own tags and GDI+'s own items stay out; a removed item is gone.
    ASSERT_EQ(Set(tagged, {0x0100, PropertyTagTypeLong, {0xE7, 3, 0, 0}}), Ok);
    // Strip offsets of 8 must not reach the saved file's layout.
    ASSERT_EQ(Set(tagged, {0x0111, PropertyTagTypeLong, {8, 0, 0, 0}}), Ok);
    ASSERT_EQ(Set(tagged, {0x5100, PropertyTagTypeLong, {10, 0, 0, 0}}), Ok);
    // Set and then removed, so a save must not bring back Software.
    ASSERT_EQ(Set(tagged, {0x0131, PropertyTagTypeASCII, Ascii("gone")}), Ok);
    ASSERT_EQ(GdipRemovePropertyItem(AsImage(tagged), 0x0131), Ok);

    // The untagged save is the baseline for the pixel data.
    const Bytes withoutItems = Saved(plain, *save.encoder);
    const Bytes withItems = Saved(tagged, *save.encoder);
    ASSERT_FALSE(withItems.empty()) << "line " << save.line;

    EXPECT_EQ(TagOf(withItems, "Exif.Image.Make"), "Vantrel") << "line " << save.line;
    EXPECT_EQ(TagOf(withItems, "Exif.Image.Orientation"), "6") << "line " << save.line;
    EXPECT_EQ(TagOf(withItems, "Exif.Photo.ExposureTime"), "1/250") << "line " << save.line;
    EXPECT_EQ(TagOf(withItems, "Exif.Photo.ExposureBiasValue"), "-1/3") << "line " << save.line;
    EXPECT_EQ(TagOf(withItems, "Exif.GPSInfo.GPSLatitude"), "52/1 31/1 1234/100")
        << "line " << save.line;
    // Both the removed item and 0x5100 must be kept out of the saved file.
    EXPECT_EQ(TagOf(withItems, "Exif.Image.Software"), "absent") << "line " << save.line;
    EXPECT_EQ(TagOf(withItems, "Exif.Image.0x5100"), "absent") << "line " << save.line;

    const std::vector<PropertyValue> items = ItemsOf(withItems);
    ExpectEveryTag(items, save.line);
    EXPECT_FALSE(Find(items, 0x5100)) << "line " << save.line;
    EXPECT_FALSE(Find(items, 0x0131)) << "line " << save.line;
    if (save.encoder == &EncoderClsidTIFF) {
      // The width is the encoder's 8, not the item's 0x3E7, which is 999.
      EXPECT_EQ(TagOf(withItems, "Exif.Image.ImageWidth"), "8");
      const TiffRaster raster = ReadTiff(withItems);
      EXPECT_EQ(raster.width, 8u);
      // Equal rows show that writing the items changed no pixel data.
      EXPECT_EQ(raster.rows, ReadTiff(withoutItems).rows);
      EXPECT_FALSE(raster.rows.empty());
    } else {
      // A JPEG's EXIF gets no layout tags, and its coded scan must match the untagged save's scan
      // exactly.
      EXPECT_EQ(TagOf(withItems, "Exif.Image.ImageWidth"), "absent");
      EXPECT_EQ(TagOf(withItems, "Exif.Image.StripOffsets"), "absent");
      EXPECT_EQ(ScanOf(withItems), ScanOf(withoutItems));
    }
    ASSERT_EQ(GdipDisposeImage(AsImage(plain)), Ok);
    ASSERT_EQ(GdipDisposeImage(AsImage(tagged)), Ok);
  }
}

// What a caller copies from a TIFF, layout tags and directory offsets included, makes a sound
// file of the new image's own size.
TEST_F(FilePropertiesTest, ItemsCopiedFromATiffMakeSoundFilesOfAnotherImage) {
  const auto tags = Tags();
  // Items read from a 5 by 3 big-endian TIFF, including its layout and Exif pointer, are applied
  // to a 6 by 2 bitmap.
  const std::vector<PropertyValue> copied =
      ItemsOf(WithTags(BigEndianTiff(5, 3), Exiv2::bigEndian, tags));
  ASSERT_TRUE(Find(copied, 0x0111));  // strip offsets
  ASSERT_TRUE(Find(copied, 0x8769));  // where the Exif IFD was
  GpBitmap* bitmap = PatternBitmap(6, 2);
  for (const PropertyValue& item : copied) ASSERT_EQ(Set(bitmap, item), Ok);
  const Bytes tiff = Saved(bitmap, EncoderClsidTIFF);
  const Bytes jpeg = Saved(bitmap, EncoderClsidJPEG);
  ASSERT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);

  // The saved TIFF must describe the new image's 6 by 2 size, not the copied 5 by 3 layout.
  const TiffRaster raster = ReadTiff(tiff);
  EXPECT_EQ(raster.width, 6u);
  EXPECT_EQ(raster.height, 2u);
  ExpectEveryTag(ItemsOf(tiff), __LINE__);
  ExpectEveryTag(ItemsOf(jpeg), __LINE__);
  // The copied layout tags are dropped from the JPEG.
  EXPECT_EQ(TagOf(jpeg, "Exif.Image.StripOffsets"), "absent");
  EXPECT_EQ(TagOf(jpeg, "Exif.Image.ImageWidth"), "absent");
}

TEST_F(FilePropertiesTest, SavesThatCarryNoTagsAreByteIdentical) {
  // Each row has one item that is expected to leave no trace. PNG and GIF carry no tags, 0x5100
  // and 0x5101 are kept out, and the TIFF encoder's own width replaces an ImageWidth of 9. So the
  // tagged and plain saves must match byte for byte.
  const struct {
    int line;
    const CLSID* encoder;
    PropertyValue item;
  } rows[] = {
      {__LINE__, &EncoderClsidPNG, {0x010F, PropertyTagTypeASCII, Ascii("Vantrel")}},
      {__LINE__, &EncoderClsidGIF, {0x010F, PropertyTagTypeASCII, Ascii("Vantrel")}},
      {__LINE__, &EncoderClsidJPEG, {0x5100, PropertyTagTypeLong, {10, 0, 0, 0}}},
      {__LINE__, &EncoderClsidTIFF, {0x5101, PropertyTagTypeShort, {0, 0}}},
      {__LINE__, &EncoderClsidTIFF, {0x0100, PropertyTagTypeShort, {9, 0}}},
  };
  for (const auto& row : rows) {
    GpBitmap* plain = PatternBitmap(5, 5);
    GpBitmap* tagged = PatternBitmap(5, 5);
    ASSERT_EQ(Set(tagged, row.item), Ok);
    EXPECT_EQ(Saved(tagged, *row.encoder), Saved(plain, *row.encoder)) << "line " << row.line;
    ASSERT_EQ(GdipDisposeImage(AsImage(plain)), Ok);
    ASSERT_EQ(GdipDisposeImage(AsImage(tagged)), Ok);
  }
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
