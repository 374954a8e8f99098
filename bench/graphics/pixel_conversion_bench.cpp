// Row conversion between pixel formats: straight to premultiplied 32-bit rows against Qt's
// conversion of the same pixels and against converting one pixel at a time; into 8-bit
// indexed rows from a picture of many colours.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/gdiplus/fill/pixel_format.h"
#include "platform/gdiplus/pixels/palettes.h"
#include "platform/gdiplus/pixels/row_conversion.h"

namespace vantrel::platform::gdiplus {
namespace {

// Each picture has 1024 × 1024 pixels, 4 MiB of 32-bit pixels.
constexpr int kSide = 1024;

std::vector<ARGB> Picture() {
  // The fixed seed gives every benchmark and every run the same pixels.
  std::mt19937 random(1);
  std::vector<ARGB> pixels(std::size_t{kSide} * kSide);
  // A full random 32-bit word per pixel, so alpha takes every value from transparent to opaque.
  for (ARGB& pixel : pixels) pixel = static_cast<ARGB>(random());
  return pixels;
}

void BM_RowsArgbToPargb(benchmark::State& state) {
  const std::vector<ARGB> from = Picture();
  std::vector<ARGB> to(from.size());
  // Built once outside the loop, so only the row conversions are timed.
  RowConverter converter({PixelFormat32bppARGB, {}}, {PixelFormat32bppPARGB, {}});
  for (auto _ : state) {
    for (int y = 0; y < kSide; ++y) {
      converter.Convert(reinterpret_cast<const std::uint8_t*>(from.data() + y * kSide), 0,
                        reinterpret_cast<std::uint8_t*>(to.data() + y * kSide), 0, kSide);
    }
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_RowsArgbToPargb)->Unit(benchmark::kMillisecond);

void BM_PixelsArgbToPargb(benchmark::State& state) {
  const std::vector<ARGB> from = Picture();
  std::vector<ARGB> to(from.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < from.size(); ++i) {
      // The one-pixel-at-a-time round trip that the row converter is measured against.
      to[i] = ArgbToRaw(RawToArgb(from[i], StoredFormat::Argb32), StoredFormat::Pargb32);
    }
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_PixelsArgbToPargb)->Unit(benchmark::kMillisecond);

void BM_QtArgbToPremultiplied(benchmark::State& state) {
  std::vector<ARGB> from = Picture();
  // The image wraps the memory of from, so from must outlive it.
  const QImage image(reinterpret_cast<const uchar*>(from.data()), kSide, kSide, kSide * 4,
                     QImage::Format_ARGB32);
  for (auto _ : state) {
    // Each iteration allocates a new image, while the other benchmarks write into a buffer made
    // beforehand.
    QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    benchmark::DoNotOptimize(converted.constBits());
  }
}
BENCHMARK(BM_QtArgbToPremultiplied)->Unit(benchmark::kMillisecond);

// Opaque, as photographs are; every pixel a colour of its own.
void BM_RowsArgbTo8bppHalftone(benchmark::State& state) {
  std::vector<ARGB> from = Picture();
  // Setting alpha to 0xFF makes every pixel opaque.
  for (ARGB& pixel : from) pixel |= 0xFF000000u;
  const std::vector<ARGB> palette = DefaultPaletteOf(PixelFormat8bppIndexed);
  std::vector<std::uint8_t> to(from.size());
  for (auto _ : state) {
    // Built inside the loop, so setting up the converter with its palette is timed on every
    // iteration.
    RowConverter converter({PixelFormat32bppARGB, {}}, {PixelFormat8bppIndexed, palette});
    for (int y = 0; y < kSide; ++y) {
      converter.Convert(reinterpret_cast<const std::uint8_t*>(from.data() + y * kSide), 0,
                        to.data() + y * kSide, 0, kSide);
    }
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_RowsArgbTo8bppHalftone)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel::platform::gdiplus

BENCHMARK_MAIN();
