// The encoder entry end to end, and its stages at version 40.
#include <benchmark/benchmark.h>

#include "encoder/entry.h"
#include "encoder/qr_code.h"
#include "encoder/symbol_model.h"
#include "encoder/symbol_rules.h"

namespace {

using namespace vantrel::encoder;

// Built once at start-up and shared by every benchmark below that uses it, so filling it is never
// timed.
const std::u16string kVersion40(1273, u'v');

void BM_TestAbc(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(test(u"abc", 256, 256));
}
BENCHMARK(BM_TestAbc);

// One line of the batch benchmark: version 6 at level H.
void BM_TestUrl(benchmark::State& state) {
  // It uses the same 256 by 256 arguments as BM_TestAbc, so the two differ only in content.
  for (auto _ : state)
    benchmark::DoNotOptimize(test(u"https://example.com/items/2026/12/11/qr-code-00001", 256, 256));
}
BENCHMARK(BM_TestUrl);

void BM_TestVersion40(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(test(kVersion40, 256, 256));
}
BENCHMARK(BM_TestVersion40)->Unit(benchmark::kMillisecond);

void BM_MakeSymbolVersion40(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(makeSymbol(kVersion40));
}
BENCHMARK(BM_MakeSymbolVersion40)->Unit(benchmark::kMicrosecond);

void BM_LostPointVersion40(benchmark::State& state) {
  SymbolModel model(40, 2);
  model.addData(kVersion40);
  // The model is made once before the loop, so only getLostPoint's scoring is timed.
  model.makeImpl(true, 0);
  for (auto _ : state) benchmark::DoNotOptimize(SymbolRules::getLostPoint(model));
}
BENCHMARK(BM_LostPointVersion40)->Unit(benchmark::kMicrosecond);

void BM_CellListVersion40(benchmark::State& state) {
  // The symbol is made once outside the loop, so each iteration times drawwww alone on the same
  // model at 256 by 256.
  const SymbolModel model = makeSymbol(kVersion40);
  for (auto _ : state) benchmark::DoNotOptimize(drawwww(model, 256, 256));
}
BENCHMARK(BM_CellListVersion40)->Unit(benchmark::kMicrosecond);

}  // namespace
