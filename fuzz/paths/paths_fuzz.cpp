// Random path operations on the library's path object, then its geometry: flattening,
// transforms, warps, reversal, bounds, hit tests, widening and outlines. Besides the
// sanitizers' findings it stops when the figures stop being whole figures, when flattening
// leaves a curve, when reversing twice does not give the path back, or when the path's fill
// by the scanline rasterizer differs from the per-sample reference.
//
// Input: a stream of operations, each one byte (which operation) followed by the 16-bit
// little-endian values it reads; a value v stands for the coordinate v / 16.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdiplus/geometry/arcs.h"
#include "platform/gdiplus/geometry/curves.h"
#include "platform/gdiplus/geometry/hit_test.h"
#include "platform/gdiplus/geometry/outline_geometry.h"
#include "platform/gdiplus/geometry/transforms.h"
#include "platform/gdiplus/geometry/warp.h"
#include "platform/gdiplus/objects/path.h"
#include "platform/gdiplus/fill/scanline_rasterizer.h"
#include "tests/platform/gdiplus/figure_reference.h"

using namespace vantrel::platform::gdiplus;

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Reads past the end return zero bytes, so operations at the end of the input still run, with zero
// values.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // The raw signed 16-bit value is divided by 16: raw 40 gives 2.5, raw -16 gives -1. Values span
  // -2048 to 2047.9375.
  float Value() {
    const std::int16_t raw = static_cast<std::int16_t>(Byte() | (Byte() << 8));
    return raw / 16.0f;
  }
  GpPointF Point() { return {Value(), Value()}; }
  // The count is 1 + Byte() % most, so 1 to most points. With most 8 and byte 10, that makes 3
  // points.
  std::vector<GpPointF> Points(std::size_t most) {
    std::vector<GpPointF> points(1 + Byte() % most);
    for (GpPointF& point : points) point = Point();
    return points;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The point and type arrays must have equal lengths, the types must form a valid sequence, and
// PointCount must agree with the figures.
void CheckWhole(const Path& path) {
  const Figures figures = path.Read();
  Check(figures.Points().size() == figures.Types().size());
  Check(Figures::ValidTypes(figures.Types()));
  Check(path.PointCount() == figures.Size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  Path path;
  int operations = 0;
  // The loop runs at most 63 operations and stops once the path reaches 20,000 points, which
  // bounds growth from repeated self-appends.
  while (!in.Empty() && ++operations < 64 && path.PointCount() < 20000) {
    const std::uint8_t op = in.Byte();
    switch (op % 20) {
      case 0: path.AddRectangle({in.Value(), in.Value(), in.Value(), in.Value()}); break;
      case 1: path.Edit().AddLines(in.Points(8)); break;
      case 2: {
        auto points = in.Points(10);
        // Beziers need a start point plus three points per segment, so the count is cut to 1 + 3k.
        // Eight points become 7, and a single point adds no segment.
        points.resize(1 + (points.size() - 1) / 3 * 3);
        path.Edit().AddBeziers(points);
        break;
      }
      case 3: {
        const EllipseBox box{in.Value(), in.Value(), in.Value(), in.Value()};
        // The two angle values are multiplied by four to reach larger sweeps than the raw range
        // gives.
        path.Edit().AddBeziers(ArcBeziers(box, in.Value() * 4, in.Value() * 4));
        break;
      }
      case 4: {
        const auto points = in.Points(8);
        if (points.size() < 2) break;
        // first falls in 0..n-2 and count in 1..n-1-first, so first + count never passes n - 1.
        // For example, n = 5 with a first byte of 7 gives first 3 and count 1.
        const std::size_t first = in.Byte() % (points.size() - 1);
        const std::size_t count = 1 + in.Byte() % (points.size() - 1 - first);
        path.Edit().AddBeziers(CardinalBeziers(points, in.Value() / 16, false, first, count));
        break;
      }
      case 5: {
        const auto points = in.Points(8);
        path.Edit().AddClosedFigure(CardinalBeziers(points, in.Value() / 16, true, 0, points.size()),
                                    BYTE{PathPointTypeBezier});
        break;
      }
      case 6: path.Edit().AddClosedFigure(in.Points(8), BYTE{PathPointTypeLine}); break;
      case 7: path.Edit().StartFigure(); break;
      case 8: path.Edit().CloseFigure(); break;
      case 9: path.Edit().CloseAllFigures(); break;
      case 10: path.Edit().SetMarker(); break;
      // Reversing twice must restore the types and the exact point bits. memcmp compares bits, so
      // a changed zero sign or NaN payload fails too.
      case 11: {
        const Figures before = path.Read();
        path.Edit().Reverse();
        CheckWhole(path);
        path.Edit().Reverse();
        const Figures after = path.Read();
        Check(after.Types() == before.Types());
        Check(after.Size() == before.Size());
        Check(before.Empty() || std::memcmp(after.Points().data(), before.Points().data(),
                                            before.Size() * sizeof(GpPointF)) == 0);
        break;
      }
      case 12: {
        // The path is appended to a clone of itself, doubling its point count. The low bit of the
        // byte is passed as the second argument of Append.
        Path other = path.Clone();
        path.Edit().Append(other.Read(), in.Byte() & 1);
        break;
      }
      case 13: {
        // Rotation is composed with a matrix whose four coefficients are values divided by 16 and
        // whose offsets are full values. The matrix may be singular, in which case Inverse returns
        // nothing.
        const Affine map = Affine::Compose(Affine::Rotation(in.Value()),
                                           Affine::Make(in.Value() / 16, in.Value() / 16,
                                                        in.Value() / 16, in.Value() / 16,
                                                        in.Value(), in.Value()));
        path.Edit().MapPoints([&](GpPointF p) { return map.Apply(p); });
        if (const auto inverse = map.Inverse()) inverse->Apply({1, 1});
        break;
      }
      case 14: {
        // Flatness runs from 0.05 to 3.925 in eighths: byte 8 gives 1.05.
        const double flatness = 0.05 + (in.Byte() % 32) / 8.0;
        Figures& figures = path.Edit();
        figures = FlattenFigures(figures, flatness);
        for (const BYTE type : figures.Types()) Check(KindOf(type) != PathPointTypeBezier);
        break;
      }
      case 15: {
        const auto corners = in.Points(4);
        const GpRectF source{in.Value(), in.Value(), in.Value(), in.Value()};
        const auto warp = Warp::Make(corners, source, in.Byte() & 1 ? WarpModeBilinear
                                                                   : WarpModePerspective);
        // When Warp::Make yields nothing, the path is left as it was. Otherwise it is flattened at
        // 0.5 and then warped.
        if (warp) {
          Figures& figures = path.Edit();
          figures = warp->Apply(FlattenFigures(figures, 0.5), 0.5);
        }
        break;
      }
      case 16: {
        // The results are discarded; these calls only have to run under the sanitizers.
        BoundsOf(path.Read());
        const auto polygons = FlattenToPolygons(path.Read(), 0.25);
        const GpPointF p = in.Point();
        InsideFigures(polygons, FillModeWinding, p.X, p.Y);
        NearOutline(polygons, in.Value(), p.X, p.Y);
        break;
      }
      case 17:
      case 18: {
        // Qt's clipper grows steeply with crossing edges: keep its inputs small.
        if (path.PointCount() > 120) break;
        const auto polygons = FlattenToPolygons(path.Read(), 0.5);
        Pen pen;
        // The pen width is at least 0.25. Join and cap take values 0..3 and alignment 0..1.
        pen.width = 0.25f + std::fabs(in.Value()) / 4;
        pen.join = static_cast<GpLineJoin>(in.Byte() % 4);
        pen.startCap = static_cast<GpLineCap>(in.Byte() % 4);
        pen.alignment = static_cast<GpPenAlignment>(in.Byte() % 2);
        if (in.Byte() & 1) pen.dashPattern = Pen::PatternOf(DashStyleDashDot);
        const auto result = op % 20 == 17
                                ? ToolkitGeometry()->Stroke(polygons, pen, 0.5)
                                : ToolkitGeometry()->Simplify(polygons, FillModeWinding);
        // On success the path is replaced by closed line figures built from the result; on failure
        // it is unchanged.
        if (result) {
          Figures figures;
          for (const Polygon& polygon : *result) {
            figures.AddClosedFigure(polygon.points, BYTE{PathPointTypeLine});
          }
          path.Edit() = figures;
        }
        break;
      }
      default: path.Reset(); break;
    }
    // The path is checked after every operation, so a broken path is caught by the operation that
    // made it.
    CheckWhole(path);
  }
  // The path filled as FillPath fills it, against the per-sample reference.
  const auto polygons = path.Flattened(0.25);
  std::vector<std::vector<FigurePoint>> points(polygons.size());
  for (std::size_t i = 0; i < polygons.size(); ++i)
    for (const GpPointF& point : polygons[i]) points[i].push_back({point.X, point.Y});
  const std::vector<Figure> figures(points.begin(), points.end());
  constexpr int kSide = 24;
  // The first input byte also chose the first operation, so smoothing and fill mode are tied to
  // it.
  const bool antiAlias = size > 0 && (data[0] & 1) != 0;
  const GpFillMode mode = size > 0 && (data[0] & 2) != 0 ? FillModeWinding : FillModeAlternate;
  // Both buffers start as 0x5A bytes, so untouched pixels are compared as well as painted ones.
  std::vector<std::uint8_t> fast(kSide * kSide * 4, 0x5A), slow = fast;
  const PixelView fastView{fast.data(), kSide, kSide, kSide * 4, StoredFormat::Argb32};
  const PixelView slowView{slow.data(), kSide, kSide, kSide * 4, StoredFormat::Argb32};
  PaintFigures(fastView, figures, mode, 0xC0183060, antiAlias);
  testing::PaintReference(slowView, figures, mode, 0xC0183060, antiAlias);
  // The rasterizer and the per-sample reference must agree byte for byte on every pixel.
  Check(fast == slow);
  return 0;
}
