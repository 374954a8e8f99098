// Effects on a 1024 x 1024 32bppARGB bitmap through GdipBitmapApplyEffect: the point effects
// (one table lookup per channel), the per-pixel colour mixes, and blurs of growing radius.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"

namespace {

using namespace vantrel::platform::gdiplus;
using vantrel::platform::GUID;

constexpr int kSide = 1024;

// Starts GDI+ and holds one 1024 by 1024 bitmap of random pixels for a single benchmark. The
// destructor disposes the bitmap before shutting GDI+ down, because the image has to go while the
// library is still running.
class Session {
 public:
  Session() {
    GdiplusStartupInput input;
    GdiplusStartup(&token_, &input, nullptr);
    GdipCreateBitmapFromScan0(kSide, kSide, 0, PixelFormat32bppARGB, nullptr, &bitmap_);
    BitmapData data;
    GdipBitmapLockBits(bitmap_, nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data);
    std::mt19937 random(1);
    for (int y = 0; y < kSide; ++y) {
      auto* row = reinterpret_cast<ARGB*>(static_cast<std::uint8_t*>(data.Scan0) + y * data.Stride);
      // Setting the top bit keeps each alpha byte between 128 and 255, so no pixel is more than
      // half transparent.
      for (int x = 0; x < kSide; ++x) row[x] = static_cast<ARGB>(random()) | 0x80000000u;
    }
    GdipBitmapUnlockBits(bitmap_, &data);
  }
  ~Session() {
    GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap_));
    GdiplusShutdown(token_);
  }
  GpBitmap* Bitmap() const { return bitmap_; }

 private:
  ULONG_PTR token_ = 0;
  GpBitmap* bitmap_ = nullptr;
};

template <class Record>
void Run(benchmark::State& state, const GUID& guid, const Record& record) {
  Session session;
  CGpEffect* effect = nullptr;
  GdipCreateEffect(guid, &effect);
  // sizeof record hands the effect exactly the size of whichever parameter struct the caller
  // passed.
  GdipSetEffectParameters(effect, &record, sizeof record);
  for (auto _ : state) {
    // The effect is applied in place, so each iteration works on the previous iteration's output.
    if (GdipBitmapApplyEffect(session.Bitmap(), effect, nullptr, 0, nullptr, nullptr) != Ok) {
      state.SkipWithError("apply failed");
    }
  }
  // One item is counted per pixel: 1024 × 1024 = 1,048,576 items per iteration.
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  GdipDeleteEffect(effect);
}

void BM_BrightnessContrast(benchmark::State& state) {
  Run(state, BrightnessContrastEffectGuid, BrightnessContrastParams{20, 30});
}
BENCHMARK(BM_BrightnessContrast)->Unit(benchmark::kMillisecond);

void BM_ColorMatrix(benchmark::State& state) {
  ColorMatrix matrix{};
  // All five diagonal entries get 0.9, including the fifth row's.
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 0.9f;
  Run(state, ColorMatrixEffectGuid, matrix);
}
BENCHMARK(BM_ColorMatrix)->Unit(benchmark::kMillisecond);

void BM_HueSaturationLightness(benchmark::State& state) {
  Run(state, HueSaturationLightnessEffectGuid, HueSaturationLightnessParams{30, 20, 10});
}
BENCHMARK(BM_HueSaturationLightness)->Unit(benchmark::kMillisecond);

void BM_Blur(benchmark::State& state) {
  // The benchmark argument, 2, 10 or 40, becomes the blur radius.
  Run(state, BlurEffectGuid, BlurParams{static_cast<REAL>(state.range(0)), 0});
}
BENCHMARK(BM_Blur)->Arg(2)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
