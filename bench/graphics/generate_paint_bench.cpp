// Generate's painting sequence through the wrappers, from session start to the PNG bytes, for
// the cell list the encoder script gives, read by Generate's own reading (the matcher's work
// is part of the time).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cell_list_reading.h"
#include "graphics/graphics_wrap.h"
#include "graphics/image_wrap.h"
#include "graphics/path_wrap.h"
#include "graphics/session.h"
#include "graphics/solid_brush_wrap.h"
#include "script/regex_matcher.h"
#include "script/run_encoder_script.h"

namespace {

using namespace vantrel::graphics;
using vantrel::app::CellArea;
using vantrel::app::ReadCellList;
using vantrel::script::RegexMatcher;

std::size_t CellCount(const std::string& cellList) {
  RegexMatcher matcher;
  std::string cells = cellList;
  std::size_t count = 0;
  ReadCellList(matcher, cells, [&](const CellArea&) { ++count; });
  return count;
}

// As Generate paints, from the encoder script's text on.
std::vector<std::uint8_t> Paint(const std::string& scriptResult, int width, int height) {
  // Made before the session and gone after it, as in Generate.
  std::optional<RegexMatcher> matcher;
  std::string cellList;
  std::vector<std::uint8_t> png;
  {
    ImageWrap bitmap;
    GraphicsWrap context;
    SolidBrushWrap darkBrush, lightBrush;
    PathWrap darkPath, lightPath;
    matcher.emplace();
    StartGraphicsSession();
    bitmap.CreateBitmap(width, height);
    context.FromImage(bitmap);
    context.SetSmoothingMode(4);
    context.SetInterpolationMode(7);
    context.SetCompositingQuality(2);
    darkBrush.Create(0xFF000000);
    lightBrush.Create(0xFFFFFFFF);
    darkPath.Create();
    lightPath.Create();
    cellList = scriptResult;
    ReadCellList(*matcher, cellList, [&](const CellArea& cell) {
      PathWrap& path = cell.dark ? darkPath : lightPath;
      path.AddRectangle(static_cast<float>(cell.x), static_cast<float>(cell.y),
                        static_cast<float>(cell.width), static_cast<float>(cell.height));
      context.FillPath(cell.dark ? darkBrush : lightBrush, path);
    });
    png = bitmap.SaveToBytes(kPngFormat);
    bitmap.Dispose();
    context.Delete();
    darkBrush.Delete();
    lightBrush.Delete();
    darkPath.Delete();
    lightPath.Delete();
    StopGraphicsSession();
  }
  cellList = std::string();
  matcher.reset();
  return png;
}

void PaintSymbol(benchmark::State& state, const std::string& content, std::size_t cells) {
  const int size = static_cast<int>(state.range(0));
  const std::string scriptResult = vantrel::script::RunEncoderScript(content, size, size);
  if (CellCount(scriptResult) != cells) {
    state.SkipWithError("unexpected cell count");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto png = Paint(scriptResult, size, size);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  if (bytes == 0) state.SkipWithError("no PNG was made");
  state.counters["png_bytes"] = static_cast<double>(bytes);
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), or -1.
long StatusBytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
      return std::stol(line.substr(field.size() + 1)) * 1024;
    }
  }
  return -1;
}

// Sets the process's peak resident size back to what is resident now.
bool ResetPeak() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

// What one painting of the largest symbol holds at its peak beyond what was resident before,
// counted in bitmaps of the picture's size; measured afresh in every repetition.
void BM_GeneratePaintMemory(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  // Large blocks always come from and go back to the system, so that memory kept by malloc
  // after one painting cannot hide what the next one needs.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  const std::string scriptResult =
      vantrel::script::RunEncoderScript(std::string(1273, 'a'), size, size);
  // A small painting first, so that loading the graphics library and its codecs is not counted.
  benchmark::DoNotOptimize(
      Paint(vantrel::script::RunEncoderScript("abc", 64, 64), 64, 64).data());
  double peakBitmaps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    if (!ResetPeak()) {
      state.SkipWithError("the peak resident size cannot be reset (/proc/self/clear_refs)");
      break;
    }
    const long before = StatusBytes("VmRSS");
    state.ResumeTiming();
    benchmark::DoNotOptimize(Paint(scriptResult, size, size).data());
    state.PauseTiming();
    const long peak = StatusBytes("VmHWM");
    peakBitmaps = static_cast<double>(peak - before) / (4.0 * size * size);
    state.ResumeTiming();
  }
  state.counters["peak_bitmaps"] = peakBitmaps;
}
BENCHMARK(BM_GeneratePaintMemory)->Arg(2048)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GeneratePaintVersion40(benchmark::State& state) {
  // 1,273 bytes, the most a version-40 symbol holds at level H.
  PaintSymbol(state, std::string(1273, 'a'), 177u * 177u);
}
BENCHMARK(BM_GeneratePaintVersion40)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_GeneratePaintAbc(benchmark::State& state) { PaintSymbol(state, "abc", 21u * 21u); }
BENCHMARK(BM_GeneratePaintAbc)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
