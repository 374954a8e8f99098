// The outline geometry the companion module lends: polygons and the pen cross as plain C
// records, the answer comes back polygon by polygon.
#include <new>

#include "platform/gdiplus/geometry/outline_geometry.h"
#include "platform/gdiplus/qt_module/qt_module_loader.h"

namespace vantrel::platform::gdiplus {
namespace {

// Owns the coordinate arrays that the C polygon records point into. A record's pointer stays valid
// only while its Records lives and its xy vector is not changed.
struct Records {
  std::vector<std::vector<float>> xy;
  std::vector<VantrelQtPolygon> polygons;
};

// Each polygon's points become interleaved x, y floats. For example, (1,2) and (3,4) give xy {1,
// 2, 3, 4}, count 2, and closed 1 or 0.
Records RecordsOf(std::span<const Polygon> polygons) {
  Records records;
  records.xy.reserve(polygons.size());
  for (const Polygon& polygon : polygons) {
    std::vector<float>& xy = records.xy.emplace_back();
    xy.reserve(2 * polygon.points.size());
    for (const GpPointF& point : polygon.points) {
      xy.push_back(point.X);
      xy.push_back(point.Y);
    }
    records.polygons.push_back({xy.data(), polygon.points.size(), polygon.closed ? 1 : 0});
  }
  return records;
}

// Called once for each answer polygon, with context as the output vector. Every polygon it builds
// is marked closed. An allocation failure is reported as 0 instead of letting bad_alloc escape
// into the module's C call.
std::int32_t Take(void* context, const float* xy, std::size_t count) {
  try {
    Polygon& polygon = static_cast<std::vector<Polygon>*>(context)->emplace_back();
    polygon.closed = true;
    polygon.points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) polygon.points.push_back({xy[2 * i], xy[2 * i + 1]});
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

class ModuleGeometry final : public OutlineGeometry {
 public:
  explicit ModuleGeometry(const VantrelQtModuleTable& table) : table_(table) {}

  std::optional<std::vector<Polygon>> Stroke(std::span<const Polygon> polygons, const Pen& pen,
                                             double flatness) override {
    const Records records = RecordsOf(polygons);
    const VantrelQtPen record{pen.width,     pen.startCap,      pen.endCap,
                              pen.dashCap,   pen.join,          pen.miterLimit,
                              pen.alignment, pen.dashPattern.data(), pen.dashPattern.size(),
                              pen.dashOffset};
    std::vector<Polygon> out;
    // Any status other than Ok discards whatever polygons Take had already gathered.
    if (table_.strokePolygons(records.polygons.data(), records.polygons.size(), &record,
                              flatness, &Take, &out) != Ok)
      return std::nullopt;
    return out;
  }

  std::optional<std::vector<Polygon>> Simplify(std::span<const Polygon> polygons,
                                               GpFillMode mode) override {
    const Records records = RecordsOf(polygons);
    std::vector<Polygon> out;
    if (table_.simplifyPolygons(records.polygons.data(), records.polygons.size(), mode, &Take,
                                &out) != Ok)
      return std::nullopt;
    return out;
  }

 private:
  const VantrelQtModuleTable& table_;
};

}  // namespace

OutlineGeometry* ToolkitGeometry() {
  const VantrelQtModuleTable* table = QtModule();
  if (table == nullptr || !QtModuleHas(*table, &VantrelQtModuleTable::strokePolygons) ||
      !QtModuleHas(*table, &VantrelQtModuleTable::simplifyPolygons))
    return nullptr;
  // The static is built on the first call that finds both entries; a function-local static's
  // initialisation is thread-safe. A call that returns null builds nothing, so a later call can
  // still succeed.
  static ModuleGeometry geometry(*table);
  return &geometry;
}

}  // namespace vantrel::platform::gdiplus
