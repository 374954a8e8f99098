// Random call sequences for the recorded fill, painted once by it and once by the eager
// reference: any pixel that differs aborts, after printing what was painted.
//
// The input is read as a program: the bitmap (size, stored format, row layout, first bytes),
// how the recorded fill paints (resolver, stripes, class limit, step budget), then operations
// until the input runs out: add a rectangle to a path (cells on a grid, whole, fractional or
// unusable numbers), fill a path, reset a path, change fill mode or smoothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "platform/gdiplus/fill/eager_fill.h"
#include "platform/gdiplus/fill/recorded_fill.h"

using namespace vantrel::platform::gdiplus;

namespace {

// Each side is drawn from 1 to 40, so a canvas never holds more than 1,600 pixels.
constexpr int kMaxSide = 40;
// Between one and six paths take part, and each operation picks one of them by index.
constexpr int kMaxPaths = 6;
// The operation loop ends after 400 operations or when the input runs out, whichever comes first.
constexpr std::size_t kMaxOperations = 400;

// A bitmap's memory with the rows top-down, padded, or bottom-up.
struct Canvas {
  // Layout 0 packs the rows top-down. Layout 1 pads each row by 5 bytes. Layout 2 stores the rows
  // bottom-up, so row y sits at scan0 + y * stride with a negative stride.
  Canvas(int width, int height, StoredFormat format, int layout) {
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(width) * BytesPerPixel(format);
    // The padding bytes belong to no pixel, but the final comparison of whole memory blocks still
    // covers them. A write into padding counts as a difference even when every pixel agrees.
    const std::ptrdiff_t stride = layout == 1 ? rowBytes + 5 : rowBytes;
    memory.assign(static_cast<std::size_t>(stride) * height, 0);
    view = {memory.data(), width, height, stride, format};
    // For a height of 4, scan0 points at byte 3 * stride (the last row) and the stride is negated,
    // so row 1 lies one row below it in memory.
    if (layout == 2) {
      view.scan0 = memory.data() + stride * (height - 1);
      view.stride = -stride;
    }
  }
  // The view keeps a raw pointer into memory, so a copied Canvas would have its view aimed at the
  // original's bytes.
  std::vector<std::uint8_t> memory;
  PixelView view;
};

// Four kinds of number are produced. Kind 0 gives whole values from -3 to side + 3. Kind 1 gives
// eighths over the same span (a raw 13 gives 1.625). Kind 2 gives any float within twice the side.
// The fallback picks from fixed edge values: NaN, infinities, signed zeros, huge magnitudes, the
// smallest denormal and small exact fractions.
float Number(FuzzedDataProvider& input, int side) {
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return static_cast<float>(input.ConsumeIntegralInRange(-3, side + 3));
    case 1:
      return static_cast<float>(input.ConsumeIntegralInRange(-3 * 8, (side + 3) * 8)) / 8.0f;
    case 2:
      return input.ConsumeFloatingPointInRange(-2.0f * side, 2.0f * side);
    default:
      break;
  }
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(),
                       0.0f,
                       -0.0f,
                       1e30f,
                       -1e30f,
                       16777216.0f,
                       -16777217.0f,
                       std::numeric_limits<float>::denorm_min(),
                       0.375f,
                       0.125f};
  return input.PickValueInArray(odd);
}

// Half of all rectangles are grid cells. The other half are four independent Numbers, so a width
// or height may be negative, zero, NaN or infinite.
RectF Rectangle(FuzzedDataProvider& input, int width, int height) {
  if (input.ConsumeBool()) {
    // Generate's cells: a grid of whole positions, sizes near the pitch.
    const int step = input.ConsumeIntegralInRange(1, 6);
    // With width 40 and step 6, x runs from -6 to 42. A size of step - 1 to step + 1 makes
    // neighbouring cells leave a gap, abut or overlap by one.
    return {static_cast<float>(step * input.ConsumeIntegralInRange(-1, width / step + 1)),
            static_cast<float>(step * input.ConsumeIntegralInRange(-1, height / step + 1)),
            static_cast<float>(step + input.ConsumeIntegralInRange(-1, 1)),
            static_cast<float>(step + input.ConsumeIntegralInRange(-1, 1))};
  }
  // x and the width are drawn against the canvas width, y and the height against its height.
  return {Number(input, width), Number(input, height), Number(input, width),
          Number(input, height)};
}

// Half the colours come from a small fixed set and the rest from any 32-bit value. Every colour is
// premultiplied before it enters a fill request.
Premultiplied Colour(FuzzedDataProvider& input) {
  const ARGB palette[] = {0xFF000000, 0xFFFFFFFF, 0x80FF2010, 0x10FFFFFF, 0x00000000,
                          0xC0204080, 0x01010101, 0xFE123456};
  if (input.ConsumeBool()) return Premultiply(input.PickValueInArray(palette));
  return Premultiply(input.ConsumeIntegral<ARGB>());
}

// This table is indexed by the FillResolver value, which is drawn from 0..2 below.
const char* kResolverNames[] = {"automatic", "classes", "timeline"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int width = input.ConsumeIntegralInRange(1, kMaxSide);
  const int height = input.ConsumeIntegralInRange(1, kMaxSide);
  const StoredFormat formats[] = {StoredFormat::Argb32, StoredFormat::Pargb32, StoredFormat::Rgb32,
                                  StoredFormat::Rgb24};
  const StoredFormat format = input.PickValueInArray(formats);
  // The layout number follows Canvas: 0 top-down, 1 padded, 2 bottom-up.
  const int layout = input.ConsumeIntegralInRange(0, 2);

  RecordedFillOptions options;
  options.resolver = static_cast<FillResolver>(input.ConsumeIntegralInRange(0, 2));
  // Each optional setting below is changed only when its bool comes up true, so the defaults are
  // exercised as well.
  options.stripes = input.ConsumeIntegralInRange(0, 4);
  if (input.ConsumeBool()) options.classLimit = input.ConsumeIntegralInRange<std::size_t>(2, 64);
  if (input.ConsumeBool()) {
    options.stepsPerItem = input.ConsumeIntegralInRange<std::size_t>(0, 4);
    options.stepAllowance = input.ConsumeIntegralInRange<std::size_t>(0, 2000);
  }
  if (input.ConsumeBool()) options.boundSteps = input.ConsumeIntegralInRange<std::uint32_t>(1, 16);
  if (input.ConsumeBool()) {
    options.rowsAtOnce = input.ConsumeBool();
    options.atOnceScansPerColumn = input.ConsumeIntegralInRange<std::size_t>(0, 8);
  }

  // Both canvases get the same geometry and the same starting bytes, so any difference after
  // painting comes from the two painters.
  Canvas eager(width, height, format, layout);
  Canvas recorded(width, height, format, layout);
  // Caller memory may hold anything to start with: a few colours, repeated.
  const std::vector<std::uint8_t> start = input.ConsumeBytes<std::uint8_t>(
      input.ConsumeIntegralInRange<std::size_t>(0, 16));
  // The start bytes are tiled over all memory, padding included: {1, 2, 3} gives 1, 2, 3, 1, 2, 3
  // and so on. An empty start leaves the memory zeroed.
  for (std::size_t i = 0; !start.empty() && i < eager.memory.size(); ++i) {
    eager.memory[i] = recorded.memory[i] = start[i % start.size()];
  }

  // Paths are shared lists because a fill request holds the list together with its length at fill
  // time. Rectangles added later lie beyond that fill's rectCount.
  std::vector<std::shared_ptr<RectList>> paths;
  std::vector<GpFillMode> modes;
  const int pathCount = input.ConsumeIntegralInRange(1, kMaxPaths);
  for (int p = 0; p < pathCount; ++p) {
    paths.push_back(std::make_shared<RectList>());
    modes.push_back(input.ConsumeBool() ? FillModeWinding : FillModeAlternate);
  }
  std::vector<std::shared_ptr<RectList>> kept;  // lists of reset paths that fills still read
  std::vector<FillRequest> fills;
  bool antiAlias = true;
  for (std::size_t op = 0; op < kMaxOperations && input.remaining_bytes() > 0; ++op) {
    // The path index is consumed before the operation kind, even by operations that do not use it.
    const int p = input.ConsumeIntegralInRange(0, pathCount - 1);
    // Out of ten, three choices add a rectangle, four fill, one resets the path, one flips its
    // fill mode and one flips smoothing.
    switch (input.ConsumeIntegralInRange(0, 9)) {
      case 0:
      case 1:
      case 2:
        paths[p]->push_back(Rectangle(input, width, height));
        break;
      case 3:
      case 4:
      case 5:
      case 6:
        if (!paths[p]->empty()) {
          // The request records the current count, mode, colour and smoothing. Later edits to the
          // path, its mode or antiAlias leave this fill unchanged.
          fills.push_back({paths[p], paths[p]->size(), modes[p], Colour(input), antiAlias});
        }
        break;
      case 7:
        kept.push_back(paths[p]);
        // A reset gives the path a fresh list instead of clearing the old one, so earlier fills
        // still read their rectangles.
        paths[p] = std::make_shared<RectList>();
        break;
      case 8:
        modes[p] = modes[p] == FillModeWinding ? FillModeAlternate : FillModeWinding;
        break;
      default:
        antiAlias = !antiAlias;
        break;
    }
  }

  // The eager painter takes the fills one by one in order, while the recorded painter gets the
  // whole list with the options. Both must leave identical bytes.
  for (const FillRequest& fill : fills) FillEagerly(eager.view, fill);
  PaintRecordedFills(recorded.view, fills, options);
  if (recorded.memory == eager.memory) return 0;

  // Setting y to height and breaking ends both loops at the first differing pixel. If only padding
  // differs, this prints nothing and only the summary follows.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (recorded.view.Read(x, y) != eager.view.Read(x, y)) {
        std::fprintf(stderr, "first difference at (%d, %d): recorded %08x, eager %08x\n", x, y,
                     recorded.view.Read(x, y), eager.view.Read(x, y));
        y = height;
        break;
      }
    }
  }
  // The options are printed even when left at their defaults, so the logged line describes the run
  // fully.
  std::fprintf(stderr,
               "%dx%d format %d layout %d, %zu fills; resolver %s, stripes %d, class limit %zu, "
               "steps %zu per item + %zu, bounds from %u, rows at once %d scans %zu\n",
               width, height, static_cast<int>(format), layout, fills.size(),
               kResolverNames[static_cast<int>(options.resolver)], options.stripes,
               options.classLimit, options.stepsPerItem, options.stepAllowance,
               options.boundSteps, options.rowsAtOnce ? 1 : 0, options.atOnceScansPerColumn);
  for (const FillRequest& fill : fills) {
    // The list address shows which fills share a list. Only the first rectCount rectangles, the
    // ones that fill read, are printed.
    std::fprintf(stderr, "fill list %p count %zu mode %d colour %08x %s:",
                 static_cast<const void*>(fill.rects.get()), fill.rectCount,
                 static_cast<int>(fill.fillMode), fill.colour, fill.antiAlias ? "smooth" : "sharp");
    for (std::size_t i = 0; i < fill.rectCount; ++i) {
      const RectF& r = (*fill.rects)[i];
      std::fprintf(stderr, " (%g %g %g %g)", r.x, r.y, r.width, r.height);
    }
    std::fprintf(stderr, "\n");
  }
  // Aborting makes the fuzzer keep this input as a crash.
  std::abort();
}
