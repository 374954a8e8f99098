// Property items through the flat calls: what a caller's buffers must be and what they get.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/platform/gdiplus/session_fixture.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One property as these tests compare it: id, type code and value bytes; there is no length field
// because the vector's size is the length.
struct Item {
  PROPID id;
  WORD type;
  Bytes value;
};

// Sets the item from a heap block of exactly its length, so reading past it is caught.
GpStatus Set(GpBitmap* bitmap, PROPID id, WORD type, const Bytes& value) {
  // An empty value passes a null pointer with length 0, and the zero-length Short case below
  // depends on that being accepted; any other value gets a block of exactly value.size() bytes.
  std::unique_ptr<std::uint8_t[]> block(value.empty() ? nullptr : new std::uint8_t[value.size()]);
  if (!value.empty()) std::memcpy(block.get(), value.data(), value.size());
  // Aggregate order is id, length, type, value, and the length is a byte count rather than an
  // element count, so a one-element Short has length 2.
  const PropertyItem item{id, static_cast<UINT>(value.size()), type, block.get()};
  return GdipSetPropertyItem(AsImage(bitmap), &item);
}

// One item read through the size and item calls; the value is read through its pointer.
Item Get(GpBitmap* bitmap, PROPID id) {
  UINT size = 0;
  EXPECT_EQ(GdipGetPropertyItemSize(AsImage(bitmap), id, &size), Ok);
  // The size is rounded up to whole 8-byte words so the record, which holds a pointer, is suitably
  // aligned; for example, a 19-byte answer gives 3 words, or 24 bytes.
  std::vector<std::uint64_t> buffer((size + 7) / 8);
  auto* record = reinterpret_cast<PropertyItem*>(buffer.data());
  EXPECT_EQ(GdipGetPropertyItem(AsImage(bitmap), id, size, record), Ok);
  // The answer must be the record plus the value bytes exactly, with no slack, because the item
  // call refuses any other size.
  EXPECT_EQ(size, sizeof(PropertyItem) + record->length);
  const auto* value = static_cast<const std::uint8_t*>(record->value);
  if (record->length != 0) {
    // In the caller's buffer, after the record.
    EXPECT_GE(value, reinterpret_cast<const std::uint8_t*>(record + 1));
    EXPECT_LE(value + record->length, reinterpret_cast<const std::uint8_t*>(record) + size);
  }
  // The bytes are copied out before `buffer` is freed on return, so the returned Item never points
  // into it.
  return {record->id, record->type, Bytes(value, value + record->length)};
}

// The list call must be given the count the count call reported; the refusal test below shows that
// a larger or smaller count is rejected.
std::vector<PROPID> Ids(GpBitmap* bitmap) {
  UINT count = 0;
  EXPECT_EQ(GdipGetPropertyCount(AsImage(bitmap), &count), Ok);
  std::vector<PROPID> ids(count);
  EXPECT_EQ(GdipGetPropertyIdList(AsImage(bitmap), count, ids.data()), Ok);
  return ids;
}

// Each test gets a fresh 4x4 bitmap with no properties; the base set-up runs before the bitmap is
// made and the base tear-down runs after it is disposed, so the bitmap lives entirely inside the
// session.
class PropertyCallsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    bitmap_ = MakeBitmap(4, 4);
  }
  void TearDown() override {
    EXPECT_EQ(GdipDisposeImage(AsImage(bitmap_)), Ok);
    SessionTest::TearDown();
  }
  GpBitmap* bitmap_ = nullptr;
};

// The ids are deliberately out of numeric order (0x0000 and 0x5100 sit among larger ids), so the
// id list checks insertion order, not sorted order; each value's length is a multiple of its
// type's unit, and the Undefined item has no bytes at all.
const Item kItems[] = {
    {0x010F, PropertyTagTypeASCII, {'V', 'a', 'n', 0}},
    {0x0112, PropertyTagTypeShort, {6, 0}},
    {0x829A, PropertyTagTypeRational, {1, 0, 0, 0, 250, 0, 0, 0}},
    {0x0000, PropertyTagTypeByte, {2, 3, 0, 0}},
    {0x9204, PropertyTagTypeSRational, {0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0}},
    {0x5100, PropertyTagTypeLong, {10, 0, 0, 0, 20, 0, 0, 0}},
    {0x9286, PropertyTagTypeUndefined, {}},
    {0xA001, PropertyTagTypeSLONG, {1, 0, 0, 0}},
};

TEST_F(PropertyCallsTest, ItemsComeBackAsSetInTheirOrder) {
  for (const Item& item : kItems) ASSERT_EQ(Set(bitmap_, item.id, item.type, item.value), Ok);
  std::vector<PROPID> expectedIds;
  for (const Item& item : kItems) expectedIds.push_back(item.id);
  EXPECT_EQ(Ids(bitmap_), expectedIds);
  for (const Item& item : kItems) {
    const Item got = Get(bitmap_, item.id);
    EXPECT_EQ(got.id, item.id);
    EXPECT_EQ(got.type, item.type) << std::hex << item.id;
    EXPECT_EQ(got.value, item.value) << std::hex << item.id;
  }
  // Replacing keeps the place; the caller's block is copied, not kept.
  Bytes model = {'X', 0};
  // Both replacements keep their old length-per-type rules, but the ASCII one shrinks from 4 to 2
  // bytes, so a replacement may change length.
  ASSERT_EQ(Set(bitmap_, 0x0112, PropertyTagTypeShort, {8, 0}), Ok);
  const PropertyItem item{0x010F, 2, PropertyTagTypeASCII, model.data()};
  ASSERT_EQ(GdipSetPropertyItem(AsImage(bitmap_), &item), Ok);
  // Changing the caller's bytes after the call must not show up in the stored item.
  model[0] = 'Y';
  // The replaced ids keep their original places instead of moving to the end.
  EXPECT_EQ(Ids(bitmap_), expectedIds);
  EXPECT_EQ(Get(bitmap_, 0x010F).value, (Bytes{'X', 0}));
  EXPECT_EQ(Get(bitmap_, 0x0112).value, (Bytes{8, 0}));
}

TEST_F(PropertyCallsTest, AllItemsAreTheRecordsThenTheValues) {
  for (const Item& item : kItems) ASSERT_EQ(Set(bitmap_, item.id, item.type, item.value), Ok);
  UINT total = 0, count = 0;
  ASSERT_EQ(GdipGetPropertySize(AsImage(bitmap_), &total, &count), Ok);
  std::size_t valueBytes = 0;
  for (const Item& item : kItems) valueBytes += item.value.size();
  ASSERT_EQ(count, std::size(kItems));
  // With kItems the value bytes are 4+2+8+4+8+8+0+4 = 38, so total is 8 records plus 38 bytes.
  ASSERT_EQ(total, count * sizeof(PropertyItem) + valueBytes);

  // One extra word beyond the rounded size, filled with 0xAB, so that a write past `total` is
  // visible afterwards.
  std::vector<std::uint64_t> buffer((total + 7) / 8 + 1, 0xABABABABABABABABu);
  auto* records = reinterpret_cast<PropertyItem*>(buffer.data());
  // Size and count must each match exactly; both one too few and one too many are refused, as is a
  // null buffer.
  EXPECT_EQ(GdipGetAllPropertyItems(AsImage(bitmap_), total - 1, count, records),
            InvalidParameter);
  EXPECT_EQ(GdipGetAllPropertyItems(AsImage(bitmap_), total + 1, count, records),
            InvalidParameter);
  EXPECT_EQ(GdipGetAllPropertyItems(AsImage(bitmap_), total, count - 1, records),
            InvalidParameter);
  EXPECT_EQ(GdipGetAllPropertyItems(AsImage(bitmap_), total, count, nullptr), InvalidParameter);
  ASSERT_EQ(GdipGetAllPropertyItems(AsImage(bitmap_), total, count, records), Ok);
  // The first value byte is expected immediately after the last record.
  const auto* values = reinterpret_cast<const std::uint8_t*>(records + count);
  for (UINT i = 0; i < count; ++i) {
    const Item& item = kItems[i];
    EXPECT_EQ(records[i].id, item.id);
    EXPECT_EQ(records[i].type, item.type);
    ASSERT_EQ(records[i].length, item.value.size());
    // A zero-length item takes no space in the value area, so `values` does not advance and its
    // pointer is not checked.
    if (item.value.empty()) continue;
    EXPECT_EQ(records[i].value, values) << "values follow the records in order";
    const auto* value = static_cast<const std::uint8_t*>(records[i].value);
    EXPECT_EQ(Bytes(value, value + records[i].length), item.value);
    values += records[i].length;
  }
  // Nothing written past the buffer.
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(buffer.data())[total], 0xAB);
}

TEST_F(PropertyCallsTest, WrongSizesAndMissingIdsAreRefused) {
  ASSERT_EQ(Set(bitmap_, 0x0110, PropertyTagTypeASCII, {'Q', 'R', 0}), Ok);
  GpImage* image = AsImage(bitmap_);
  UINT size = 0;
  ASSERT_EQ(GdipGetPropertyItemSize(image, 0x0110, &size), Ok);
  // The 3 counts 'Q', 'R' and the terminating zero.
  EXPECT_EQ(size, sizeof(PropertyItem) + 3);
  std::vector<std::uint64_t> buffer(8);
  auto* record = reinterpret_cast<PropertyItem*>(buffer.data());
  PROPID list[2] = {};
  // The elements of a braced list are evaluated in order, so the calls run top to bottom;
  // `__LINE__` ties each status to its row for the failure message.
  const struct {
    int line;
    GpStatus got;
    GpStatus expected;
  } cases[] = {
      {__LINE__, GdipGetPropertyItem(image, 0x0110, size - 1, record), InvalidParameter},
      {__LINE__, GdipGetPropertyItem(image, 0x0110, size + 1, record), InvalidParameter},
      {__LINE__, GdipGetPropertyItem(image, 0x0110, size, nullptr), InvalidParameter},
      {__LINE__, GdipGetPropertyItem(image, 0x010F, size, record), PropertyNotFound},
      {__LINE__, GdipGetPropertyItemSize(image, 0x010F, &size), PropertyNotFound},
      {__LINE__, GdipGetPropertyItemSize(image, 0x0110, nullptr), InvalidParameter},
      {__LINE__, GdipRemovePropertyItem(image, 0x010F), PropertyNotFound},
      {__LINE__, GdipGetPropertyIdList(image, 0, list), InvalidParameter},
      {__LINE__, GdipGetPropertyIdList(image, 2, list), InvalidParameter},
      {__LINE__, GdipGetPropertyIdList(image, 1, nullptr), InvalidParameter},
      {__LINE__, GdipGetPropertyCount(image, nullptr), InvalidParameter},
      {__LINE__, GdipGetPropertySize(image, &size, nullptr), InvalidParameter},
      {__LINE__, GdipSetPropertyItem(image, nullptr), InvalidParameter},
      {__LINE__, GdipGetPropertyCount(nullptr, &size), InvalidParameter},
      {__LINE__, GdipRemovePropertyItem(nullptr, 0x0110), InvalidParameter},
  };
  // A failure names the source line of its row.
  for (const auto& row : cases) EXPECT_EQ(row.got, row.expected) << "line " << row.line;
  // The refused calls changed nothing.
  EXPECT_EQ(Get(bitmap_, 0x0110).value, (Bytes{'Q', 'R', 0}));
  ASSERT_EQ(GdipRemovePropertyItem(image, 0x0110), Ok);
  // Removal really drops the item: asking for its size now reports it missing.
  EXPECT_EQ(GdipGetPropertyItemSize(image, 0x0110, &size), PropertyNotFound);
}

TEST_F(PropertyCallsTest, SetRefusesRecordsWhoseLengthDoesNotFitTheirType) {
  const struct {
    int line;
    WORD type;
    std::size_t length;
    GpStatus expected;
  } cases[] = {
      {__LINE__, PropertyTagTypeShort, 3, InvalidParameter},
      {__LINE__, PropertyTagTypeLong, 6, InvalidParameter},
      {__LINE__, PropertyTagTypeRational, 12, InvalidParameter},
      {__LINE__, PropertyTagTypeSRational, 4, InvalidParameter},
      {__LINE__, PropertyTagTypeSLONG, 2, InvalidParameter},
      {__LINE__, 0, 4, InvalidParameter},
      {__LINE__, 6, 1, InvalidParameter},  // TIFF's signed byte: no property type
      {__LINE__, 8, 2, InvalidParameter},
      {__LINE__, 11, 4, InvalidParameter},
      {__LINE__, PropertyTagTypeRational, 16, Ok},
      {__LINE__, PropertyTagTypeASCII, 5, Ok},  // no terminating zero needed
      {__LINE__, PropertyTagTypeShort, 0, Ok},
  };
  for (const auto& row : cases) {
    // Every row uses the same id, so each accepted row replaces the last; the final accepted row
    // is the zero-length Short.
    EXPECT_EQ(Set(bitmap_, 0x9000, row.type, Bytes(row.length, 0x41)), row.expected)
        << "line " << row.line;
  }
  UINT count = 0;
  ASSERT_EQ(GdipGetPropertyCount(AsImage(bitmap_), &count), Ok);
  // The refused rows added nothing, so only the single 0x9000 item remains, with the type of the
  // last accepted row.
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(Get(bitmap_, 0x9000).type, PropertyTagTypeShort);
  // A length without a value.
  const PropertyItem noValue{0x9001, 4, PropertyTagTypeLong, nullptr};
  // A null value is accepted only with length 0, as in the zero-length Short above; with length 4
  // it is refused.
  EXPECT_EQ(GdipSetPropertyItem(AsImage(bitmap_), &noValue), InvalidParameter);
}

TEST_F(PropertyCallsTest, AnImageWithoutItemsAnswersEmptyLists) {
  // Both counters start non-zero so the checks prove the calls wrote 0.
  UINT count = 7, total = 7;
  ASSERT_EQ(GdipGetPropertyCount(AsImage(bitmap_), &count), Ok);
  EXPECT_EQ(count, 0u);
  // A null list is accepted when the count is 0 and the image has no items.
  EXPECT_EQ(GdipGetPropertyIdList(AsImage(bitmap_), 0, nullptr), Ok);
  ASSERT_EQ(GdipGetPropertySize(AsImage(bitmap_), &total, &count), Ok);
  EXPECT_EQ(total, 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(GdipGetAllPropertyItems(AsImage(bitmap_), 0, 0, nullptr), Ok);
  // A count of 1 that does not match the empty image is refused.
  EXPECT_EQ(GdipGetAllPropertyItems(AsImage(bitmap_), 0, 1, nullptr), InvalidParameter);
  // A removed last item leaves the image so.
  ASSERT_EQ(Set(bitmap_, 0x0112, PropertyTagTypeShort, {1, 0}), Ok);
  ASSERT_EQ(GdipRemovePropertyItem(AsImage(bitmap_), 0x0112), Ok);
  // Removing the only item returns the image to the empty answers checked above.
  EXPECT_TRUE(Ids(bitmap_).empty());
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
