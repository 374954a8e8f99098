#pragma once
// The records that path and brush operations take and give (every field 32 bits, in this
// order), and their passage to the library: an array of records travels as one contiguous
// native array with its element count and is copied back into the records after the call.
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::graphics {

struct PointRecord {
  float x = 0;
  float y = 0;
};
struct PointIRecord {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
struct RectRecord {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};
struct RectIRecord {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};
struct PathDataRecord {
  std::int32_t count = 0;
  std::vector<PointRecord> points;
  std::vector<std::uint8_t> types;
};

namespace gp = platform::gdiplus;

inline gp::GpPointF ToNative(const PointRecord& r) { return {r.x, r.y}; }
inline gp::GpPoint ToNative(const PointIRecord& r) { return {r.x, r.y}; }
inline gp::GpRectF ToNative(const RectRecord& r) { return {r.x, r.y, r.width, r.height}; }
inline gp::GpRect ToNative(const RectIRecord& r) { return {r.x, r.y, r.width, r.height}; }
inline PointRecord FromNative(const gp::GpPointF& n) { return {n.X, n.Y}; }
inline PointIRecord FromNative(const gp::GpPoint& n) { return {n.X, n.Y}; }
inline RectRecord FromNative(const gp::GpRectF& n) { return {n.X, n.Y, n.Width, n.Height}; }
inline RectIRecord FromNative(const gp::GpRect& n) { return {n.X, n.Y, n.Width, n.Height}; }

// The records of `records` as the library's array for one call; CopyBack returns whatever
// the library left in it.
template <class Record>
class NativeArray {
 public:
  using Native = decltype(ToNative(std::declval<Record>()));

  explicit NativeArray(std::vector<Record>& records) : records_(records) {
    native_.reserve(records.size());
    for (const Record& record : records) native_.push_back(ToNative(record));
  }
  Native* data() { return native_.empty() ? nullptr : native_.data(); }
  std::int32_t count() const {
    return native_.size() > INT_MAX ? INT_MAX : static_cast<std::int32_t>(native_.size());
  }
  void CopyBack() {
    for (std::size_t i = 0; i < native_.size(); ++i) records_[i] = FromNative(native_[i]);
  }

 private:
  std::vector<Record>& records_;
  std::vector<Native> native_;
};

}  // namespace vantrel::graphics
