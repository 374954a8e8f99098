// GeneratePicture in-process: the whole Generate pipeline from content to PNG bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "app/generate_picture.h"
#include "app/picture_memory.h"

namespace {

// 1,273 bytes, the most a version-40 symbol holds at level H.
std::string LargestContent() {
  std::string content;
  // Each step adds one byte, cycling through the 90 characters from '!' to 'z', so the loop stops
  // at exactly 1273 bytes.
  for (int i = 0; content.size() < 1273; ++i) content += static_cast<char>('!' + i % 90);
  return content;
}

void Generate(benchmark::State& state, const std::string& content) {
  // The argument is the side in pixels, used for both width and height: 256, and also 2048 for the
  // largest content.
  const auto side = static_cast<std::int32_t>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto picture = vantrel::app::GeneratePicture(content, side, side);
    // Only the last run's size is kept, and the png_bytes counter reports it once the loop ends.
    bytes = picture.size();
    benchmark::DoNotOptimize(picture.data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}

void BM_GenerateAbc(benchmark::State& state) { Generate(state, "abc"); }
void BM_GenerateLargest(benchmark::State& state) { Generate(state, LargestContent()); }
void BM_GenerateShortUrl(benchmark::State& state) {
  Generate(state, "https://example.com/items/2026/12/11/qr-code-00001");
}

BENCHMARK(BM_GenerateAbc)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateShortUrl)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateLargest)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace

// As both programs do at start.
int main(int argc, char** argv) {
  vantrel::app::KeepPictureBlocksOnHeap();
  benchmark::Initialize(&argc, argv);
  // An unknown flag ends the program with status 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
