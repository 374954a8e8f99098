// Every PathWrap operation against the recording stand-in: the function it calls, the order
// of its arguments, its defaults, what it answers, and what it copies back.
#include <gtest/gtest.h>

#include <functional>

#include "forwarding_fixture.h"
#include "graphics/path_wrap.h"

namespace vantrel::graphics {
namespace {

// Distinct fake handle values. They are only set into wrappers and compared as Address arguments,
// so each expectation can tell whose handle reached which parameter.
constexpr NativeHandle kPath = 0x5000;
constexpr NativeHandle kOther = 0x6000;
constexpr NativeHandle kMatrix = 0x7000;
constexpr NativeHandle kPen = 0x8000;
constexpr NativeHandle kContext = 0x9000;

// One row of the forwarding table. The line is used for tracing a failing row. The action answers
// the wrapper's bool. The function named in the first expected call is the one whose status the
// loop overrides.
struct Forwarder {
  int line;
  std::function<bool(PathWrap&)> act;
  ExpectedCalls calls;
};

// Fixture whose held handles stand in for the matrix, pen and graphics arguments. none_ holds no
// handle, and wherever it is passed the expectations require kNull.
class PathForwardingTest : public ForwardingTest {
 protected:
  // A wrapper holding kPath, which it does not delete at the end.
  struct HeldPath {
    PathWrap path;
    // Sets the handle directly instead of calling Create, so the calls recorded after a reset
    // begin with the operation under test.
    HeldPath() { path.SetHandle(kPath); }
    ~HeldPath() { path.SetHandle(0); }
  };

  HeldHandle matrix_{kMatrix};
  HeldHandle pen_{kPen};
  HeldHandle context_{kContext};
  // Default-constructed, so it holds no handle; optional object parameters given it must reach the
  // library as null.
  HeldHandle none_;
};

// Every row runs once per status, which checks both the argument order and that the bool answer
// follows the status.
TEST_F(PathForwardingTest, ActorsPassTheirHandleFirstAndAnswerTheStatus) {
  std::vector<PointRecord> points{{1, 2}, {3, 4}, {5, 6}, {7, 8}};
  std::vector<PointIRecord> pointsI{{1, 2}, {3, 4}, {5, 6}, {7, 8}};
  std::vector<RectRecord> rects{{1, 2, 3, 4}};
  std::vector<RectIRecord> rectsI{{1, 2, 3, 4}};
  PathWrap other;
  other.SetHandle(kOther);
  const Argument path = Address(kPath);
  // Array operations copy the records into a native buffer whose address cannot be known in
  // advance, so only the count is checked exactly.
  const Argument any = kAnyAddress;
  // The counts are the vector sizes: 4 points, or 1 rect. AddPath passes its bool as Int 1 or 0.
  // AddArcI and AddPieI pass integer boxes with real angles. When flatness is omitted, Flatten,
  // Widen, Outline and Warp send 0.25, and Warp sends mode 0.
  const std::vector<Forwarder> table = {
      {__LINE__, [](PathWrap& p) { return p.Reset(); }, {{"GdipResetPath", {path}}}},
      {__LINE__, [](PathWrap& p) { return p.SetFillMode(1); },
       {{"GdipSetPathFillMode", {path, Int(1)}}}},
      {__LINE__, [](PathWrap& p) { return p.StartFigure(); }, {{"GdipStartPathFigure", {path}}}},
      {__LINE__, [](PathWrap& p) { return p.CloseFigure(); }, {{"GdipClosePathFigure", {path}}}},
      {__LINE__, [](PathWrap& p) { return p.CloseAllFigures(); },
       {{"GdipClosePathFigures", {path}}}},
      {__LINE__, [](PathWrap& p) { return p.SetMarker(); }, {{"GdipSetPathMarker", {path}}}},
      {__LINE__, [](PathWrap& p) { return p.ClearMarkers(); }, {{"GdipClearPathMarkers", {path}}}},
      {__LINE__, [](PathWrap& p) { return p.Reverse(); }, {{"GdipReversePath", {path}}}},
      {__LINE__, [](PathWrap& p) { return p.AddLine(1, 2, 3, 4); },
       {{"GdipAddPathLine", {path, Real(1), Real(2), Real(3), Real(4)}}}},
      {__LINE__, [](PathWrap& p) { return p.AddLineI(1, 2, 3, 4); },
       {{"GdipAddPathLineI", {path, Int(1), Int(2), Int(3), Int(4)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddLines(points); },
       {{"GdipAddPathLine2", {path, any, Int(4)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddLinesI(pointsI); },
       {{"GdipAddPathLine2I", {path, any, Int(4)}}}},
      {__LINE__, [](PathWrap& p) { return p.AddArc(1, 2, 3, 4, 5, 6); },
       {{"GdipAddPathArc", {path, Real(1), Real(2), Real(3), Real(4), Real(5), Real(6)}}}},
      {__LINE__, [](PathWrap& p) { return p.AddArcI(1, 2, 3, 4, 5.5f, 6.5f); },
       {{"GdipAddPathArcI", {path, Int(1), Int(2), Int(3), Int(4), Real(5.5), Real(6.5)}}}},
      {__LINE__, [](PathWrap& p) { return p.AddBezier(1, 2, 3, 4, 5, 6, 7, 8); },
       {{"GdipAddPathBezier",
         {path, Real(1), Real(2), Real(3), Real(4), Real(5), Real(6), Real(7), Real(8)}}}},
      {__LINE__, [](PathWrap& p) { return p.AddBezierI(1, 2, 3, 4, 5, 6, 7, 8); },
       {{"GdipAddPathBezierI",
         {path, Int(1), Int(2), Int(3), Int(4), Int(5), Int(6), Int(7), Int(8)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddBeziers(points); },
       {{"GdipAddPathBeziers", {path, any, Int(4)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddBeziersI(pointsI); },
       {{"GdipAddPathBeziersI", {path, any, Int(4)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddCurve(points); },
       {{"GdipAddPathCurve", {path, any, Int(4)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddCurve2(points, 0.75f); },
       {{"GdipAddPathCurve2", {path, any, Int(4), Real(0.75)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddCurve3(points, 1, 2, 0.25f); },
       {{"GdipAddPathCurve3", {path, any, Int(4), Int(1), Int(2), Real(0.25)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddCurveI(pointsI); },
       {{"GdipAddPathCurveI", {path, any, Int(4)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddCurve2I(pointsI, 0.75f); },
       {{"GdipAddPathCurve2I", {path, any, Int(4), Real(0.75)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddCurve3I(pointsI, 1, 2, 0.25f); },
       {{"GdipAddPathCurve3I", {path, any, Int(4), Int(1), Int(2), Real(0.25)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddClosedCurve(points); },
       {{"GdipAddPathClosedCurve", {path, any, Int(4)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddClosedCurve2(points, 1.5f); },
       {{"GdipAddPathClosedCurve2", {path, any, Int(4), Real(1.5)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddClosedCurveI(pointsI); },
       {{"GdipAddPathClosedCurveI", {path, any, Int(4)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddClosedCurve2I(pointsI, 1.5f); },
       {{"GdipAddPathClosedCurve2I", {path, any, Int(4), Real(1.5)}}}},
      {__LINE__, [](PathWrap& p) { return p.AddRectangle(1, 2, 3, 4); },
       {{"GdipAddPathRectangle", {path, Real(1), Real(2), Real(3), Real(4)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddRectangles(rects); },
       {{"GdipAddPathRectangles", {path, any, Int(1)}}}},
      {__LINE__, [](PathWrap& p) { return p.AddRectangleI(1, 2, 3, 4); },
       {{"GdipAddPathRectangleI", {path, Int(1), Int(2), Int(3), Int(4)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddRectanglesI(rectsI); },
       {{"GdipAddPathRectanglesI", {path, any, Int(1)}}}},
      {__LINE__, [](PathWrap& p) { return p.AddEllipse(1, 2, 3, 4); },
       {{"GdipAddPathEllipse", {path, Real(1), Real(2), Real(3), Real(4)}}}},
      {__LINE__, [](PathWrap& p) { return p.AddEllipseI(1, 2, 3, 4); },
       {{"GdipAddPathEllipseI", {path, Int(1), Int(2), Int(3), Int(4)}}}},
      {__LINE__, [](PathWrap& p) { return p.AddPie(1, 2, 3, 4, 5, 6); },
       {{"GdipAddPathPie", {path, Real(1), Real(2), Real(3), Real(4), Real(5), Real(6)}}}},
      {__LINE__, [](PathWrap& p) { return p.AddPieI(1, 2, 3, 4, 5, 6); },
       {{"GdipAddPathPieI", {path, Int(1), Int(2), Int(3), Int(4), Real(5), Real(6)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddPolygon(points); },
       {{"GdipAddPathPolygon", {path, any, Int(4)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddPolygonI(pointsI); },
       {{"GdipAddPathPolygonI", {path, any, Int(4)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddPath(other, true); },
       {{"GdipAddPathPath", {path, Address(kOther), Int(1)}}}},
      {__LINE__, [&](PathWrap& p) { return p.AddPath(other, false); },
       {{"GdipAddPathPath", {path, Address(kOther), Int(0)}}}},
      {__LINE__, [&](PathWrap& p) { return p.Transform(matrix_); },
       {{"GdipTransformPath", {path, Address(kMatrix)}}}},
      {__LINE__, [&](PathWrap& p) { return p.Transform(none_); },
       {{"GdipTransformPath", {path, kNull}}}},
      {__LINE__, [&](PathWrap& p) { return p.Flatten(matrix_); },
       {{"GdipFlattenPath", {path, Address(kMatrix), Real(0.25)}}}},
      {__LINE__, [&](PathWrap& p) { return p.Flatten(none_, 2.0f); },
       {{"GdipFlattenPath", {path, kNull, Real(2)}}}},
      {__LINE__, [&](PathWrap& p) { return p.Widen(pen_, matrix_); },
       {{"GdipWidenPath", {path, Address(kPen), Address(kMatrix), Real(0.25)}}}},
      {__LINE__, [&](PathWrap& p) { return p.Widen(pen_, none_, 0.5f); },
       {{"GdipWidenPath", {path, Address(kPen), kNull, Real(0.5)}}}},
      {__LINE__, [&](PathWrap& p) { return p.Outline(matrix_); },
       {{"GdipWindingModeOutline", {path, Address(kMatrix), Real(0.25)}}}},
      {__LINE__, [&](PathWrap& p) { return p.Outline(none_, 1.0f); },
       {{"GdipWindingModeOutline", {path, kNull, Real(1)}}}},
      {__LINE__, [&](PathWrap& p) { return p.Warp(points, {1, 2, 3, 4}, matrix_); },
       {{"GdipWarpPath", {path, Address(kMatrix), any, Int(4), Real(1), Real(2), Real(3),
                          Real(4), Int(0), Real(0.25)}}}},
      {__LINE__, [&](PathWrap& p) { return p.Warp(points, {1, 2, 3, 4}, none_, 1, 0.125f); },
       {{"GdipWarpPath", {path, kNull, any, Int(4), Real(1), Real(2), Real(3), Real(4), Int(1),
                          Real(0.125)}}}},
  };
  for (const Forwarder& row : table) {
    // Every row runs inside one test, so the row's source line is what identifies which forwarding
    // failed.
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    // Ok and two different failures: the answer must be true only for Ok, while LastGdipStatus
    // must carry the exact failure code, not just a pass or fail flag.
    for (const gp::GpStatus status : {gp::Ok, gp::InvalidParameter, gp::ObjectBusy}) {
      // Clears the recorded calls and status overrides, so each run sees only its own call.
      recording::ResetRecorder();
      Recorder().statuses[row.calls.front().first] = status;
      // Sentinel value: the equality check after the call proves the wrapper stored the status and
      // did not leave an earlier one.
      LastGdipStatus = kUntouched;
      // A fresh holder per run. Its constructor records nothing, so ExpectCalls sees exactly the
      // row's calls.
      HeldPath held;
      EXPECT_EQ(row.act(held.path), status == gp::Ok);
      EXPECT_EQ(LastGdipStatus, status);
      ExpectCalls(row.calls);
    }
  }
  // Clears the borrowed handle for the same reason HeldPath does, so kOther is not released when
  // the wrapper goes away.
  other.SetHandle(0);
}

TEST_F(PathForwardingTest, ArraysTravelAsOneNativeArrayAndComeBack) {
  std::vector<PointRecord> points{{1.5f, 2.5f}, {3, 4}, {-5, 6}};
  // Installs a body for the named function. It checks that the native array keeps the records'
  // order and values, including fractions and negatives.
  VANTREL_RESPOND(GdipAddPathLine2, [](gp::GpPath*, const gp::GpPointF* array, gp::INT count) {
    EXPECT_EQ(count, 3);
    EXPECT_EQ(array[0].X, 1.5f);
    EXPECT_EQ(array[0].Y, 2.5f);
    EXPECT_EQ(array[2].X, -5);
    // The library may write into the array; the records take what it left.
    const_cast<gp::GpPointF*>(array)[1] = {30, 40};
    return gp::Ok;
  });
  HeldPath held;
  EXPECT_TRUE(held.path.AddLines(points));
  // Element 1, rewritten by the library, comes back into the caller's vector, while untouched
  // element 0 keeps its original value.
  EXPECT_EQ(points[1].x, 30);
  EXPECT_EQ(points[1].y, 40);
  EXPECT_EQ(points[0].x, 1.5f);

  std::vector<RectIRecord> rects{{1, 2, 3, 4}, {5, 6, 7, 8}};
  // The copy-back also happens when the call fails: WrongState makes the wrapper answer false, yet
  // rects[0].width still becomes 99.
  VANTREL_RESPOND(GdipAddPathRectanglesI, [](gp::GpPath*, const gp::GpRect* array, gp::INT count) {
    EXPECT_EQ(count, 2);
    EXPECT_EQ(array[1].X, 5);
    EXPECT_EQ(array[1].Height, 8);
    const_cast<gp::GpRect*>(array)[0].Width = 99;
    return gp::WrongState;
  });
  // A failing status answers false and is stored in LastGdipStatus, independent of the copy-back.
  EXPECT_FALSE(held.path.AddRectanglesI(rects));
  EXPECT_EQ(LastGdipStatus, gp::WrongState);
  EXPECT_EQ(rects[0].width, 99);

  std::vector<PointRecord> corners{{0, 0}, {10, 0}, {0, 10}};
  // Warp also sends its points as one array of corners.size() and takes back what the library
  // wrote, here corners[2].y = 12.
  VANTREL_RESPOND(GdipWarpPath,
                  [](gp::GpPath*, gp::GpMatrix*, const gp::GpPointF* array, gp::INT count,
                     gp::REAL, gp::REAL, gp::REAL, gp::REAL, gp::WarpMode, gp::REAL) {
                    EXPECT_EQ(count, 3);
                    EXPECT_EQ(array[1].X, 10);
                    const_cast<gp::GpPointF*>(array)[2].Y = 12;
                    return gp::Ok;
                  });
  EXPECT_TRUE(held.path.Warp(corners, {0, 0, 1, 1}, none_));
  EXPECT_EQ(corners[2].y, 12);
}

// An empty vector reaches the library as a null pointer with count 0, not as the address of an
// empty buffer.
TEST_F(PathForwardingTest, EmptyArraysPassNullAndZero) {
  std::vector<PointRecord> none;
  HeldPath held;
  held.path.AddPolygon(none);
  ExpectCalls({{"GdipAddPathPolygon", {Address(kPath), kNull, Int(0)}}});
}

// Create on a wrapper that already holds a handle deletes the old one first, then keeps the handle
// the library wrote. The default fill mode is 0.
TEST_F(PathForwardingTest, CreationReleasesFirstAndTakesWhatTheLibraryGave) {
  VANTREL_RESPOND(GdipCreatePath, [](gp::GpFillMode, gp::GpPath** made) {
    *made = reinterpret_cast<gp::GpPath*>(kOther);
    return gp::Ok;
  });
  PathWrap path;
  path.SetHandle(kPath);
  EXPECT_TRUE(path.Create());
  EXPECT_EQ(path.GetHandle(), kOther);
  // The second Create deletes kOther, the handle the first Create stored, before creating with
  // fill mode 1.
  EXPECT_TRUE(path.Create(1));
  ExpectCalls({{"GdipDeletePath", {Address(kPath)}},
               {"GdipCreatePath", {Int(0), kAnyAddress}},
               {"GdipDeletePath", {Address(kOther)}},
               {"GdipCreatePath", {Int(1), kAnyAddress}}});

  recording::ResetRecorder();
  // A failed create leaves the wrapper without a handle, and the failure code is kept in
  // LastGdipStatus.
  Recorder().statuses["GdipCreatePath"] = gp::OutOfMemory;
  EXPECT_FALSE(path.Create());
  EXPECT_FALSE(path.IsCreated());
  EXPECT_EQ(LastGdipStatus, gp::OutOfMemory);
}

// Delete drops the handle even when the library reports failure. A second Delete on an empty
// wrapper makes no call, leaves LastGdipStatus alone and answers false.
TEST_F(PathForwardingTest, ReleaseCallsOnceAndAnswersItsStatus) {
  PathWrap path;
  path.SetHandle(kPath);
  Recorder().statuses["GdipDeletePath"] = gp::InvalidParameter;
  EXPECT_FALSE(path.Delete());
  EXPECT_EQ(LastGdipStatus, gp::InvalidParameter);
  EXPECT_EQ(path.GetHandle(), 0u);
  LastGdipStatus = kUntouched;
  EXPECT_FALSE(path.Delete());
  EXPECT_EQ(LastGdipStatus, kUntouched);
  ExpectCalls({{"GdipDeletePath", {Address(kPath)}}});
}

// The count sent is the number of types, here 3. The points are copied into a native array of that
// length, and the caller's two-element vector is not grown.
TEST_F(PathForwardingTest, CreateFromPointsPassesTheTypeCountAndNeverLessRoom) {
  std::vector<gp::GpPointF> seen;
  VANTREL_RESPOND(GdipCreatePath2, [&](const gp::GpPointF* points, const gp::BYTE* types,
                                       gp::INT count, gp::GpFillMode, gp::GpPath** made) {
    seen.assign(points, points + count);
    EXPECT_EQ(types[2], 0x81);
    *made = reinterpret_cast<gp::GpPath*>(kOther);
    return gp::Ok;
  });
  PathWrap path;
  // Fewer points than types: the missing ones are zeros, not memory past the array.
  std::vector<PointRecord> points{{1, 2}, {3, 4}};
  // Fill mode 1 goes through as the fourth argument, and the types array reaches the library
  // unchanged (types[2] checked).
  EXPECT_TRUE(path.CreateFromPoints(points, {0, 1, 0x81}, 1));
  ExpectCalls({{"GdipCreatePath2", {kAnyAddress, kAnyAddress, Int(3), Int(1), kAnyAddress}}});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].X, 3);
  // The third point, which the caller did not supply, arrives as zero.
  EXPECT_EQ(seen[2].X, 0);
  EXPECT_EQ(points.size(), 2u);
  EXPECT_EQ(path.GetHandle(), kOther);
  // Leaves the wrapper empty, so the calls expected next hold only the integer create.
  path.SetHandle(0);

  recording::ResetRecorder();
  std::vector<PointIRecord> pointsI{{1, 2}};
  // Without a fill mode, CreateFromPointsI sends 0.
  EXPECT_TRUE(path.CreateFromPointsI(pointsI, {0}));
  ExpectCalls({{"GdipCreatePath2I", {kAnyAddress, kAnyAddress, Int(1), Int(0), kAnyAddress}}});
}

// Clone overwrites the target's handle (kMatrix here) with the new one and records no delete of
// the old handle; the only call is the clone itself.
TEST_F(PathForwardingTest, CloneGivesTheNewPathToTheTargetWithoutReleasingItsOld) {
  VANTREL_RESPOND(GdipClonePath, [](gp::GpPath*, gp::GpPath** clone) {
    *clone = reinterpret_cast<gp::GpPath*>(kOther);
    return gp::Ok;
  });
  HeldPath held;
  PathWrap target;
  target.SetHandle(kMatrix);
  EXPECT_TRUE(held.path.Clone(target));
  EXPECT_EQ(target.GetHandle(), kOther);
  ExpectCalls({{"GdipClonePath", {Address(kPath), kAnyAddress}}});
  // Drops the borrowed handle so it is not released at scope end.
  target.SetHandle(0);
}

TEST_F(PathForwardingTest, ReadersAnswerTheValueAndLeaveSuccessInTheStatus) {
  VANTREL_RESPOND(GdipGetPathFillMode, [](gp::GpPath*, gp::GpFillMode* mode) {
    *mode = gp::FillModeWinding;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetPointCount, [](gp::GpPath*, gp::INT* count) {
    *count = 7;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetPathLastPoint, [](gp::GpPath*, gp::GpPointF* point) {
    *point = {2.5f, -1};
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetPathWorldBounds,
                  [](gp::GpPath*, gp::GpRectF* bounds, const gp::GpMatrix*, const gp::GpPen*) {
                    *bounds = {1, 2, 3, 4};
                    return gp::Ok;
                  });
  VANTREL_RESPOND(GdipGetPathWorldBoundsI,
                  [](gp::GpPath*, gp::GpRect* bounds, const gp::GpMatrix*, const gp::GpPen*) {
                    *bounds = {5, 6, 7, 8};
                    return gp::GenericError;
                  });
  VANTREL_RESPOND(GdipIsVisiblePathPoint,
                  [](gp::GpPath*, gp::REAL, gp::REAL, gp::GpGraphics*, gp::BOOL* visible) {
                    *visible = 1;
                    return gp::Ok;
                  });
  HeldPath held;
  PathWrap& path = held.path;
  // The library's FillModeWinding comes back as its integer value 1.
  EXPECT_EQ(path.GetFillMode(), 1);
  EXPECT_EQ(path.GetPointCount(), 7);
  const PointRecord last = path.GetLastPoint();
  EXPECT_EQ(last.x, 2.5f);
  EXPECT_EQ(last.y, -1);
  const RectRecord bounds = path.GetBounds(matrix_, pen_);
  EXPECT_EQ(bounds.width, 3);
  EXPECT_EQ(LastGdipStatus, gp::Ok);
  // The rect the library wrote is returned even though the status is GenericError; the failure is
  // visible only through LastGdipStatus. none_ as the matrix goes as null.
  const RectIRecord boundsI = path.GetBoundsI(none_, pen_);
  EXPECT_EQ(boundsI.height, 8);
  EXPECT_EQ(LastGdipStatus, gp::GenericError);
  // The visibility readers answer the library's flag and pass the graphics handle last before the
  // flag's address.
  EXPECT_TRUE(path.IsVisible(1.5f, 2.5f, context_));
  // The flag, not the status: a failing call that leaves the flag answers false.
  Recorder().statuses["GdipIsVisiblePathPointI"] = gp::InvalidParameter;
  EXPECT_FALSE(path.IsVisibleI(1, 2, none_));
  EXPECT_EQ(LastGdipStatus, gp::InvalidParameter);
  // No responder writes the flag for the outline checks, so they answer false.
  EXPECT_FALSE(path.IsOutlineVisible(3, 4, pen_, context_));
  EXPECT_FALSE(path.IsOutlineVisibleI(3, 4, pen_, none_));
  ExpectCalls({
      {"GdipGetPathFillMode", {Address(kPath), kAnyAddress}},
      {"GdipGetPointCount", {Address(kPath), kAnyAddress}},
      {"GdipGetPathLastPoint", {Address(kPath), kAnyAddress}},
      {"GdipGetPathWorldBounds", {Address(kPath), kAnyAddress, Address(kMatrix), Address(kPen)}},
      {"GdipGetPathWorldBoundsI", {Address(kPath), kAnyAddress, kNull, Address(kPen)}},
      {"GdipIsVisiblePathPoint", {Address(kPath), Real(1.5), Real(2.5), Address(kContext), kAnyAddress}},
      {"GdipIsVisiblePathPointI", {Address(kPath), Int(1), Int(2), kNull, kAnyAddress}},
      {"GdipIsOutlineVisiblePathPoint",
       {Address(kPath), Real(3), Real(4), Address(kPen), Address(kContext), kAnyAddress}},
      {"GdipIsOutlineVisiblePathPointI",
       {Address(kPath), Int(3), Int(4), Address(kPen), kNull, kAnyAddress}},
  });
}

// Statuses are set by function name before any call. The failing readers write nothing, which
// shows the wrapper's outputs start at zero.
TEST_F(PathForwardingTest, ReadersStartFromZeroWhenTheLibraryWritesNothing) {
  for (const auto& function : {"GdipGetPathFillMode", "GdipGetPointCount", "GdipGetPathLastPoint"}) {
    Recorder().statuses[function] = gp::InvalidParameter;
  }
  PathWrap path;  // no handle: 0 goes to the library
  EXPECT_EQ(path.GetFillMode(), 0);
  EXPECT_EQ(path.GetPointCount(), 0);
  EXPECT_EQ(path.GetLastPoint().x, 0);
  // Each reader overwrites LastGdipStatus, so this is the status of the last call,
  // GdipGetPathLastPoint.
  EXPECT_EQ(LastGdipStatus, gp::InvalidParameter);
  ExpectCalls({{"GdipGetPathFillMode", {kNull, kAnyAddress}},
               {"GdipGetPointCount", {kNull, kAnyAddress}},
               {"GdipGetPathLastPoint", {kNull, kAnyAddress}}});
}

// A count of 0 answers false even with status Ok. The record is cleared, and no allocation or data
// read follows.
TEST_F(PathForwardingTest, GetDataOfAnEmptyPathAnswersFalseWithStatusOk) {
  VANTREL_RESPOND(GdipGetPointCount, [](gp::GpPath*, gp::INT* count) {
    *count = 0;
    return gp::Ok;
  });
  HeldPath held;
  // Prefilled with a count, a point and a type, so the test can show that GetData empties all
  // three.
  PathDataRecord data{5, {{1, 1}}, {1}};
  EXPECT_FALSE(held.path.GetData(data));
  EXPECT_EQ(LastGdipStatus, gp::Ok);
  EXPECT_EQ(data.count, 0);
  EXPECT_TRUE(data.points.empty());
  EXPECT_TRUE(data.types.empty());
  ExpectCalls({{"GdipGetPointCount", {Address(kPath), kAnyAddress}}});
}

// GetData reads the count, allocates two library blocks sized from it, fills them with
// GdipGetPathData, copies them into the record, then frees both blocks.
TEST_F(PathForwardingTest, GetDataAllocatesFillsCopiesAndFrees) {
  VANTREL_RESPOND(GdipGetPointCount, [](gp::GpPath*, gp::INT* count) {
    *count = 2;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetPathData, [](gp::GpPath*, gp::GpPathData* data) {
    EXPECT_EQ(data->Count, 2);
    data->Points[0] = {1, 2};
    data->Points[1] = {3, 4};
    data->Types[0] = 0;
    data->Types[1] = 0x81;
    return gp::Ok;
  });
  HeldPath held;
  PathDataRecord data;
  EXPECT_TRUE(held.path.GetData(data));
  EXPECT_EQ(data.count, 2);
  ASSERT_EQ(data.points.size(), 2u);
  EXPECT_EQ(data.points[1].y, 4);
  EXPECT_EQ(data.types, (std::vector<std::uint8_t>{0, 0x81}));
  // For 2 points, the point block is 2 x 8 = 16 bytes (two REALs each) and the type block is 2
  // bytes.
  ExpectCalls({{"GdipGetPointCount", {Address(kPath), kAnyAddress}},
               {"GdipAlloc", {Int(16)}},
               {"GdipAlloc", {Int(2)}},
               {"GdipGetPathData", {Address(kPath), kAnyAddress}},
               {"GdipFree", {kAnyAddress}},
               {"GdipFree", {kAnyAddress}}});

  // A failing read frees both blocks too, and leaves zeros.
  recording::ResetRecorder();
  VANTREL_RESPOND(GdipGetPointCount, [](gp::GpPath*, gp::INT* count) {
    *count = 2;
    return gp::Ok;
  });
  // A failing data read still frees both blocks. The record keeps count-sized zeroed types: {0, 0}
  // for 2.
  Recorder().statuses["GdipGetPathData"] = gp::InsufficientBuffer;
  EXPECT_FALSE(held.path.GetData(data));
  EXPECT_EQ(LastGdipStatus, gp::InsufficientBuffer);
  EXPECT_EQ(data.types, (std::vector<std::uint8_t>{0, 0}));
  // Same six-call sequence as the successful read: count, two allocations, read, two frees.
  EXPECT_EQ(Recorder().calls.size(), 6u);
  EXPECT_EQ(Recorder().calls.back().function, "GdipFree");
}

// Without a count, GetTypes and GetPoints first ask for the point count (3 here). With a count
// given, that read is skipped and the output is sized to it: 5 types, 2 integer points.
TEST_F(PathForwardingTest, GetTypesAndPointsReadTheCountUnlessGiven) {
  VANTREL_RESPOND(GdipGetPointCount, [](gp::GpPath*, gp::INT* count) {
    *count = 3;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetPathTypes, [](gp::GpPath*, gp::BYTE* types, gp::INT count) {
    for (gp::INT i = 0; i < count; ++i) types[i] = static_cast<gp::BYTE>(i + 1);
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetPathPointsI, [](gp::GpPath*, gp::GpPoint* points, gp::INT count) {
    // Writes the last slot, so the check on pointsI[1] proves the copy reaches index count - 1.
    points[count - 1] = {-4, 9};
    return gp::Ok;
  });
  HeldPath held;
  std::vector<std::uint8_t> types;
  EXPECT_TRUE(held.path.GetTypes(types));
  EXPECT_EQ(types, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_TRUE(held.path.GetTypes(types, 5));
  EXPECT_EQ(types.size(), 5u);
  std::vector<PointRecord> points;
  EXPECT_TRUE(held.path.GetPoints(points));
  EXPECT_EQ(points.size(), 3u);
  std::vector<PointIRecord> pointsI;
  EXPECT_TRUE(held.path.GetPointsI(pointsI, 2));
  ASSERT_EQ(pointsI.size(), 2u);
  EXPECT_EQ(pointsI[1].x, -4);
  ExpectCalls({{"GdipGetPointCount", {Address(kPath), kAnyAddress}},
               {"GdipGetPathTypes", {Address(kPath), kAnyAddress, Int(3)}},
               {"GdipGetPathTypes", {Address(kPath), kAnyAddress, Int(5)}},
               {"GdipGetPointCount", {Address(kPath), kAnyAddress}},
               {"GdipGetPathPoints", {Address(kPath), kAnyAddress, Int(3)}},
               {"GdipGetPathPointsI", {Address(kPath), kAnyAddress, Int(2)}}});

  // A count that cannot be read leaves the output as it was.
  recording::ResetRecorder();
  // When the count cannot be read, no data call follows, and the outputs keep their earlier sizes
  // of 5 and 3.
  Recorder().statuses["GdipGetPointCount"] = gp::InvalidParameter;
  EXPECT_FALSE(held.path.GetTypes(types));
  EXPECT_EQ(types.size(), 5u);
  EXPECT_FALSE(held.path.GetPoints(points));
  EXPECT_EQ(points.size(), 3u);
  EXPECT_EQ(LastGdipStatus, gp::InvalidParameter);
}

// The corner size is width and height times percent / 100, truncated. Percent below 1 acts as 1
// and above 100 as 100. Four 90-degree arcs run from the top right (270) through 0, 90 and 180,
// then the figure is closed.
TEST_F(PathForwardingTest, AddRoundRectClampsTruncatesAndKeepsOnlyTheCloseStatus) {
  struct Case {
    int line;
    std::int32_t percent;
    float rw, rh;
  };
  // 250 x 130: 1 % is 2.5 x 1.3, truncated; 100 % is the whole box.
  for (const Case& c : {Case{__LINE__, 0, 2, 1}, Case{__LINE__, -7, 2, 1},
                        Case{__LINE__, 1, 2, 1}, Case{__LINE__, 10, 25, 13},
                        Case{__LINE__, 150, 250, 130}, Case{__LINE__, 100, 250, 130}}) {
    SCOPED_TRACE(testing::Message() << "line " << c.line);
    recording::ResetRecorder();
    // All four arcs fail, yet the answer is true and the status is Ok, because only the close's
    // status is kept.
    Recorder().statuses["GdipAddPathArc"] = gp::InvalidParameter;
    HeldPath held;
    EXPECT_TRUE(held.path.AddRoundRect(10, 20, 250, 130, c.percent));
    EXPECT_EQ(LastGdipStatus, gp::Ok);
    const Argument path = Address(kPath);
    // Right edge x + width = 260 and bottom y + height = 150, less the corner size. At 10 %: right
    // 235, bottom 137.
    const double right = 260 - c.rw, bottom = 150 - c.rh;
    ExpectCalls({{"GdipAddPathArc", {path, Real(right), Real(20), Real(c.rw), Real(c.rh), Real(270), Real(90)}},
                 {"GdipAddPathArc", {path, Real(right), Real(bottom), Real(c.rw), Real(c.rh), Real(0), Real(90)}},
                 {"GdipAddPathArc", {path, Real(10), Real(bottom), Real(c.rw), Real(c.rh), Real(90), Real(90)}},
                 {"GdipAddPathArc", {path, Real(10), Real(20), Real(c.rw), Real(c.rh), Real(180), Real(90)}},
                 {"GdipClosePathFigure", {path}}});
  }
  recording::ResetRecorder();
  // A failing close alone makes AddRoundRect answer false with that status.
  Recorder().statuses["GdipClosePathFigure"] = gp::WrongState;
  HeldPath held;
  EXPECT_FALSE(held.path.AddRoundRect(0, 0, 10, 10, 50));
  EXPECT_EQ(LastGdipStatus, gp::WrongState);
}

}  // namespace
}  // namespace vantrel::graphics
