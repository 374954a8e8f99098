// Shrinking a 2048 x 2048 image to 1024 x 1024 with high-quality bicubic: GdipDrawImageRect
// through our resampler against QImage::scaled with smooth transformation on the same pixels.
// The goal is at most twice Qt's time. Both sides may use threads (Qt scales on its pool, we
// cut the rows into bands), so each reports its whole process's CPU time beside the wall
// time. On a loaded machine threads win wall time by taking more shares of the CPUs: there,
// compare CPU times; on a quiet one, wall times. Compare within one run, not across runs.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <random>

#include "platform/gdiplus/gdiplus_flat.h"

namespace {

using namespace vantrel::platform::gdiplus;

constexpr int kSource = 2048;
constexpr int kTarget = 1024;

// Smooth gradients with noise and hard edges: what photos and symbols hold. Premultiplied
// and opaque, so both sides read the same bytes.
const std::vector<std::uint32_t>& SourcePixels() {
  static const std::vector<std::uint32_t> pixels = [] {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(kSource) * kSource);
    std::mt19937 random(1);
    for (int y = 0; y < kSource; ++y) {
      for (int x = 0; x < kSource; ++x) {
        const bool cell = ((x / 37) + (y / 53)) % 2 == 0;
        const std::uint32_t r = (x * 255 / kSource + random() % 16) & 0xFF;
        const std::uint32_t g = cell ? 230 : (y * 255 / kSource) & 0xFF;
        const std::uint32_t b = static_cast<std::uint32_t>(128 + 100 * std::sin(x * 0.01 + y * 0.02));
        out[static_cast<std::size_t>(y) * kSource + x] = 0xFF000000u | r << 16 | g << 8 | b;
      }
    }
    return out;
  }();
  return pixels;
}

class Session {
 public:
  Session() {
    GdiplusStartupInput input;
    GdiplusStartup(&token_, &input, nullptr);
  }
  ~Session() { GdiplusShutdown(token_); }

 private:
  ULONG_PTR token_ = 0;
};

GpBitmap* SourceBitmap(PixelFormat format) {
  GpBitmap* bitmap = nullptr;
  GdipCreateBitmapFromScan0(kSource, kSource, 0, format, nullptr, &bitmap);
  BitmapData data;
  GdipBitmapLockBits(bitmap, nullptr, ImageLockModeWrite, PixelFormat32bppPARGB, &data);
  const auto& pixels = SourcePixels();
  for (int y = 0; y < kSource; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride,
                pixels.data() + static_cast<std::size_t>(y) * kSource, kSource * 4);
  }
  GdipBitmapUnlockBits(bitmap, &data);
  return bitmap;
}

void DrawImageRect(benchmark::State& state, PixelFormat format, InterpolationMode mode) {
  Session session;
  GpBitmap* source = SourceBitmap(format);
  GpBitmap* target = nullptr;
  GdipCreateBitmapFromScan0(kTarget, kTarget, 0, format, nullptr, &target);
  GpGraphics* graphics = nullptr;
  GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(target), &graphics);
  GdipSetInterpolationMode(graphics, mode);
  for (auto _ : state) {
    const GpStatus status =
        GdipDrawImageRect(graphics, reinterpret_cast<GpImage*>(source), 0, 0, kTarget, kTarget);
    if (status != Ok) state.SkipWithError("GdipDrawImageRect failed");
    ARGB pixel = 0;
    GdipBitmapGetPixel(target, kTarget / 2, kTarget / 2, &pixel);
    benchmark::DoNotOptimize(pixel);
  }
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(reinterpret_cast<GpImage*>(target));
  GdipDisposeImage(reinterpret_cast<GpImage*>(source));
}

void QtScaled(benchmark::State& state, QImage::Format format) {
  QImage source(reinterpret_cast<const uchar*>(SourcePixels().data()), kSource, kSource,
                kSource * 4, QImage::Format_ARGB32_Premultiplied);
  const QImage input = source.convertToFormat(format);
  for (auto _ : state) {
    QImage scaled = input.scaled(kTarget, kTarget, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(scaled.constBits());
  }
}

void BM_DrawImageRect_HighQualityBicubic_PARGB(benchmark::State& state) {
  DrawImageRect(state, PixelFormat32bppPARGB, InterpolationModeHighQualityBicubic);
}
void BM_QImageScaled_Smooth_PARGB(benchmark::State& state) {
  QtScaled(state, QImage::Format_ARGB32_Premultiplied);
}
void BM_DrawImageRect_HighQualityBicubic_ARGB(benchmark::State& state) {
  DrawImageRect(state, PixelFormat32bppARGB, InterpolationModeHighQualityBicubic);
}
void BM_QImageScaled_Smooth_ARGB(benchmark::State& state) {
  QtScaled(state, QImage::Format_ARGB32);
}
void BM_DrawImageRect_Bilinear_PARGB(benchmark::State& state) {
  DrawImageRect(state, PixelFormat32bppPARGB, InterpolationModeBilinear);
}

BENCHMARK(BM_DrawImageRect_HighQualityBicubic_PARGB)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_QImageScaled_Smooth_PARGB)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_DrawImageRect_HighQualityBicubic_ARGB)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_QImageScaled_Smooth_ARGB)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_DrawImageRect_Bilinear_PARGB)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
