#pragma once
// A path: figures of points (lines, Béziers, closed or open) with a fill mode (0 alternate,
// 1 winding). Operations in the order of the class's table.
//
// Matrices, pens and drawing contexts are passed as wrappers and read through GetHandle; a
// wrapper without a handle means none. Arrays of records reach the library as one native
// array and are copied back afterwards. Text figures (AddString) are not offered yet.
#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/path_records.h"
#include "graphics/wrap_base.h"

namespace vantrel::graphics {

class PathWrap final : public WrapBase {
 public:
  PathWrap() = default;
  ~PathWrap() override { Delete(); }

  // The end of the handle chain: paths have no family level.
  void OnHandleSet(NativeHandle handle) override { pathHandle_ = handle; }

  bool Delete();
  bool Create(std::optional<std::int32_t> fillMode = {});
  // The type array's length is the count; points beyond the given ones are (0, 0).
  bool CreateFromPoints(std::vector<PointRecord>& points, const std::vector<std::uint8_t>& types,
                        std::optional<std::int32_t> fillMode = {});
  bool CreateFromPointsI(std::vector<PointIRecord>& points,
                         const std::vector<std::uint8_t>& types,
                         std::optional<std::int32_t> fillMode = {});
  bool Clone(PathWrap& target);
  bool Reset();
  std::int32_t GetFillMode();
  bool SetFillMode(std::int32_t fillMode);
  // False for an empty path, with LastGdipStatus Ok.
  bool GetData(PathDataRecord& data);
  bool GetTypes(std::vector<std::uint8_t>& types, std::optional<std::int32_t> count = {});
  bool GetPoints(std::vector<PointRecord>& points, std::optional<std::int32_t> count = {});
  bool GetPointsI(std::vector<PointIRecord>& points, std::optional<std::int32_t> count = {});
  bool StartFigure();
  bool CloseFigure();
  bool CloseAllFigures();
  bool SetMarker();
  bool ClearMarkers();
  bool Reverse();
  PointRecord GetLastPoint();
  bool AddLine(float x1, float y1, float x2, float y2);
  bool AddLineI(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  bool AddLines(std::vector<PointRecord>& points);
  bool AddLinesI(std::vector<PointIRecord>& points);
  bool AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
  bool AddArcI(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               float startAngle, float sweepAngle);
  bool AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  bool AddBezierI(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                  std::int32_t x3, std::int32_t y3, std::int32_t x4, std::int32_t y4);
  bool AddBeziers(std::vector<PointRecord>& points);
  bool AddBeziersI(std::vector<PointIRecord>& points);
  bool AddCurve(std::vector<PointRecord>& points);
  bool AddCurve2(std::vector<PointRecord>& points, float tension);
  bool AddCurve3(std::vector<PointRecord>& points, std::int32_t offset,
                 std::int32_t numberOfSegments, float tension);
  bool AddCurveI(std::vector<PointIRecord>& points);
  bool AddCurve2I(std::vector<PointIRecord>& points, float tension);
  bool AddCurve3I(std::vector<PointIRecord>& points, std::int32_t offset,
                  std::int32_t numberOfSegments, float tension);
  bool AddClosedCurve(std::vector<PointRecord>& points);
  bool AddClosedCurve2(std::vector<PointRecord>& points, float tension);
  bool AddClosedCurveI(std::vector<PointIRecord>& points);
  bool AddClosedCurve2I(std::vector<PointIRecord>& points, float tension);
  bool AddRectangle(float x, float y, float width, float height);
  // Corners of `percent` of the width and height (clamped to 1 .. 100): four quarter arcs,
  // then the figure is closed; only the close's status is kept.
  bool AddRoundRect(float x, float y, float width, float height, std::int32_t percent);
  bool AddRectangles(std::vector<RectRecord>& rects);
  bool AddRectangleI(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  bool AddRectanglesI(std::vector<RectIRecord>& rects);
  bool AddEllipse(float x, float y, float width, float height);
  bool AddEllipseI(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  bool AddPie(float x, float y, float width, float height, float startAngle, float sweepAngle);
  bool AddPieI(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               float startAngle, float sweepAngle);
  bool AddPolygon(std::vector<PointRecord>& points);
  bool AddPolygonI(std::vector<PointIRecord>& points);
  bool AddPath(const PathWrap& path, bool connect);
  bool Transform(const WrapBase& matrix);
  bool Flatten(const WrapBase& matrix, std::optional<float> flatness = {});
  bool Widen(const WrapBase& pen, const WrapBase& matrix, std::optional<float> flatness = {});
  bool Outline(const WrapBase& matrix, std::optional<float> flatness = {});
  // Destination points in the order top-left, top-right, bottom-left (, bottom-right) of the
  // source rectangle; mode 0 perspective, 1 bilinear.
  bool Warp(std::vector<PointRecord>& destination, const RectRecord& source,
            const WrapBase& matrix, std::optional<std::int32_t> warpMode = {},
            std::optional<float> flatness = {});
  std::int32_t GetPointCount();
  RectRecord GetBounds(const WrapBase& matrix, const WrapBase& pen);
  RectIRecord GetBoundsI(const WrapBase& matrix, const WrapBase& pen);
  bool IsVisible(float x, float y, const WrapBase& graphics);
  bool IsVisibleI(std::int32_t x, std::int32_t y, const WrapBase& graphics);
  bool IsOutlineVisible(float x, float y, const WrapBase& pen, const WrapBase& graphics);
  bool IsOutlineVisibleI(std::int32_t x, std::int32_t y, const WrapBase& pen,
                         const WrapBase& graphics);
  bool IsCreated() const { return pathHandle_ != 0; }

 private:
  gp::GpPath* Native() const;
  NativeHandle pathHandle_ = 0;
};

}  // namespace vantrel::graphics
