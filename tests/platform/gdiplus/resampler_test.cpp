// The resampler's two paths against the slow per-pixel reference, bit for bit, over every
// interpolation mode and the maps images are drawn with: whole offsets, enlarging, shrinking
// (where the high-quality modes widen their kernels), flips, rotations, shears, sample
// positions far outside the source, and sources of one pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <numbers>
#include <random>
#include <vector>

#include "platform/gdiplus/fill/pixel_format.h"
#include "platform/gdiplus/resample/resample_filter.h"
#include "platform/gdiplus/resample/resampler.h"
#include "tests/platform/gdiplus/resample_reference.h"
#include "tests/support/random_cases.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

// All eight modes, the named levels among them as well as the explicit kernels; each test that
// loops over kModes checks every one of them against the reference.
constexpr InterpolationMode kModes[] = {
    InterpolationModeDefault,          InterpolationModeLowQuality,
    InterpolationModeHighQuality,      InterpolationModeBilinear,
    InterpolationModeBicubic,          InterpolationModeNearestNeighbor,
    InterpolationModeHighQualityBilinear, InterpolationModeHighQualityBicubic};

// Premultiplied pixels of every kind: opaque, clear, half transparent, and hard edges that make
// cubic kernels overshoot.
ReferenceImage RandomImage(std::mt19937& random, int width, int height) {
  // Pixels are appended in row order, so pixel (x, y) ends up at index y * width + x.
  ReferenceImage image{width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    // Kind 0 gives opaque, kind 1 gives clear, and kinds 2 and 3 give a random alpha, so about
    // half the pixels are partly transparent.
    const std::uint32_t kind = random() % 4;
    const std::uint32_t alpha = kind == 0 ? 255 : kind == 1 ? 0 : random() % 256;
    Premultiplied colour = alpha << 24;
    for (int c = 0; c < 3; ++c) {
      // Half the time the channel is either 0 or exactly alpha, which makes hard edges; otherwise
      // it is anywhere in 0..alpha. It never exceeds alpha, so every pixel stays premultiplied. A
      // clear pixel (alpha 0) therefore gets all channels 0.
      const std::uint32_t value = random() % 2 == 0 ? (random() % 2) * alpha : random() % (alpha + 1);
      // Channel c fills byte c counted from the low end, below the alpha byte that was set at bits
      // 24..31.
      colour |= value << (8 * c);
    }
    image.pixels.push_back(colour);
  }
  return image;
}

// The destination rectangle in destination pixel coordinates. left and top may be negative, and
// the output holds width * height pixels with no padding.
struct Box {
  int left, top, width, height;
};

// The separable path with SSE2 alone, whatever the processor has.
void ResampleSeparableNarrow(const SourcePixels& source, const SampleMap& map,
                             InterpolationMode mode, const ResampleBox& box,
                             const RowsReady& ready) {
  // The options are given with wideVectors forced off.
  ResampleSeparable(source, map, mode, box, {.wideVectors = false}, ready);
}

void ResampleSeparableWide(const SourcePixels& source, const SampleMap& map,
                           InterpolationMode mode, const ResampleBox& box, const RowsReady& ready) {
  // Default options: wideVectors is not forced off here, unlike the narrow wrapper above.
  ResampleSeparable(source, map, mode, box, {}, ready);
}

using Path = void (*)(const SourcePixels&, const SampleMap&, InterpolationMode, const ResampleBox&,
                      const RowsReady&);

// The path's colours. Every row must be reported once, in groups of at most kRowsPerReport,
// already holding the colours it ends with.
std::vector<Premultiplied> RunPath(Path path, const ReferenceImage& image, const SampleMap& map,
                                   InterpolationMode mode, const Box& box) {
  // The product is taken in size_t so that width * height is not computed in int.
  const auto size = static_cast<std::size_t>(box.width) * box.height;
  // Both buffers start with the sentinel. A pixel the path never writes then differs from the
  // reference, and a row never reported leaves `reported` different from `out`.
  std::vector<Premultiplied> out(size, 0xDEADBEEF), reported(size, 0xDEADBEEF);
  // Counts how many times each destination row is reported; the count must end at exactly 1 for
  // each row.
  std::vector<int> reports(static_cast<std::size_t>(box.height), 0);
  // Guards the counters and the copies in case the callback is called from more than one thread at
  // once.
  std::mutex lock;
  // The last field is the row stride in pixels. It equals the box width, so rows lie back to back
  // in `out`.
  path(image.View(), map, mode, {out.data(), box.left, box.top, box.width, box.height, box.width},
       [&](int first, int end) {
         const std::lock_guard held(lock);
         // A report must name a non-empty range inside the box, at most kRowsPerReport rows long.
         EXPECT_TRUE(0 <= first && first < end && end <= box.height && end - first <= kRowsPerReport)
             << first << ".." << end;
         // The loop is clamped to the box, so a range already flagged above cannot index outside
         // the vectors.
         for (int r = std::max(first, 0); r < std::min(end, box.height); ++r) {
           ++reports[r];
           // Snapshots each row as it stands at report time. The final comparison with `out` then
           // catches any write that lands after the report.
           std::copy_n(out.begin() + static_cast<std::ptrdiff_t>(r) * box.width, box.width,
                       reported.begin() + static_cast<std::ptrdiff_t>(r) * box.width);
         }
       });
  // Every row reported exactly once: a missing row shows as 0 and a repeated row as 2.
  EXPECT_EQ(reports, std::vector<int>(static_cast<std::size_t>(box.height), 1));
  // The snapshots equal the final output only if nothing was written to a row once it had been
  // reported.
  EXPECT_EQ(reported, out) << "a row changed after it was reported";
  return out;
}

// Compares every output pixel with ReferenceSample at destination coordinate (box.left + x,
// box.top + y). It names only the first three mismatches and then checks the total, so one broken
// case does not flood the log.
void ExpectReference(const std::vector<Premultiplied>& got, const ReferenceImage& image,
                     const SampleMap& map, InterpolationMode mode, const Box& box) {
  int wrong = 0;
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) {
      const Premultiplied expected = ReferenceSample(image, map, mode, box.left + x, box.top + y);
      const Premultiplied actual = got[static_cast<std::size_t>(y) * box.width + x];
      // Because of short-circuit evaluation, the counter is only increased for mismatching pixels.
      if (actual != expected && ++wrong <= 3) {
        ADD_FAILURE() << "mode " << mode << " pixel (" << box.left + x << ", " << box.top + y
                      << "): " << std::hex << actual << " expected " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// An axis-aligned map: scale (negative flips) and offset per axis.
SampleMap Scaling(double sx, double ox, double sy, double oy) { return {sx, 0, ox, 0, sy, oy}; }

// Twenty seeded cases, each with a random source, axis-aligned map and box. Both vector widths of
// the separable path and the general path are run in every mode.
TEST(ResamplerTest, AxisAlignedMapsMatchTheReferenceOnBothPaths) {
  for (const std::uint32_t seed : test_support::Seeds(1, 20)) {
    VANTREL_TRACE_SEED(seed);
    std::mt19937 random(seed);
    // The source is 1..23 pixels wide and 1..17 tall, so sources of one pixel come up.
    const int width = 1 + static_cast<int>(random() % 23), height = 1 + static_cast<int>(random() % 17);
    const ReferenceImage image = RandomImage(random, width, height);
    // Shrinking up to 9 times, enlarging up to 5 times, a fifth of them flipped; offsets on the
    // phase grid at times, anywhere at others, and some far outside the image.
    auto scale = [&] {
      // exp of a value in [-1.6, 2.2) gives a magnitude from about 0.20 to 9.0. The map takes
      // destination to source, so 9 reads nine source pixels per output pixel (shrinking), and 0.2
      // reads a fifth of one (enlarging about 5 times).
      const double magnitude = std::exp(std::uniform_real_distribution<double>(-1.6, 2.2)(random));
      // One case in five negates the scale, which flips that axis.
      return random() % 5 == 0 ? -magnitude : magnitude;
    };
    auto offset = [&] {
      // One offset in three is a whole number of quarters: (0..63 − 32) / 4 gives −8 to 7.75; for
      // example, 63 gives 31 / 4 = 7.75.
      if (random() % 3 == 0) return static_cast<double>(static_cast<int>(random() % 64) - 32) / 4;
      // Otherwise the offset is anywhere in [−40, 40), well past a source that is at most 23
      // pixels across.
      return std::uniform_real_distribution<double>(-40, 40)(random);
    };
    // Scaling builds {sx, 0, ox, 0, sy, oy}, so source x = sx · x + ox and source y = sy · y + oy.
    const SampleMap map = Scaling(scale(), offset(), scale(), offset());
    // The box starts anywhere from −3 to 3 on each axis and spans 1..30 pixels.
    const Box box{static_cast<int>(random() % 7) - 3, static_cast<int>(random() % 7) - 3,
                  1 + static_cast<int>(random() % 30), 1 + static_cast<int>(random() % 30)};
    for (const InterpolationMode mode : kModes) {
      ExpectReference(RunPath(ResampleSeparableWide, image, map, mode, box), image, map, mode, box);
      ExpectReference(RunPath(ResampleSeparableNarrow, image, map, mode, box), image, map, mode, box);
      ExpectReference(RunPath(ResampleGeneral, image, map, mode, box), image, map, mode, box);
    }
  }
}

TEST(ResamplerTest, TallBoxesCutIntoBandsMatchTheReference) {
  std::mt19937 random(21);
  const ReferenceImage image = RandomImage(random, 37, 301);
  // The first map shrinks by 1.9 across and 1.13 down. The second enlarges across (0.47) and flips
  // vertically.
  for (const SampleMap& map : {Scaling(1.9, 0.4, 1.13, -0.3), Scaling(0.47, 2.2, -0.61, 240.5)}) {
    const Box box{0, 0, 19, 263};
    for (const InterpolationMode mode : {InterpolationModeNearestNeighbor, InterpolationModeBilinear,
                                         InterpolationModeHighQualityBicubic}) {
      ExpectReference(RunPath(ResampleSeparableWide, image, map, mode, box), image, map, mode, box);
      ExpectReference(RunPath(ResampleSeparableNarrow, image, map, mode, box), image, map, mode, box);
    }
  }
}

// 601 columns from x = −1. The first map reads source x from −3.6 − 1.13 ≈ −4.7 up to 1.13 · 599 −
// 3.6 ≈ 673, inside the 700-pixel row; the second reaches about 0.41 · 599 + 17.25 ≈ 263.
TEST(ResamplerTest, WideBoxesMatchTheReference) {
  std::mt19937 random(29);
  const ReferenceImage image = RandomImage(random, 700, 9);
  for (const SampleMap& map : {Scaling(1.13, -3.6, 0.7, 0.2), Scaling(0.41, 17.25, 1.6, -1)}) {
    // Only 4 rows, so the run is dominated by long rows.
    const Box box{-1, 0, 601, 4};
    for (const InterpolationMode mode : {InterpolationModeNearestNeighbor, InterpolationModeBicubic,
                                         InterpolationModeHighQualityBilinear}) {
      ExpectReference(RunPath(ResampleSeparableWide, image, map, mode, box), image, map, mode, box);
      ExpectReference(RunPath(ResampleSeparableNarrow, image, map, mode, box), image, map, mode, box);
    }
  }
}

TEST(ResamplerTest, BoxesWithinTheSourceTakeTheLoopsOfWholeGroups) {
  // Every column's taps inside the source, so every column reads the same groups of taps: the
  // layout the vector loops take, at widths around their group sizes.
  std::mt19937 random(23);
  // A 96 × 40 source leaves room around the sampled area.
  const ReferenceImage image = RandomImage(random, 96, 40);
  for (const double scale : {0.45, 1.0, 1.5, 2.0, 2.75}) {
    for (int width = 1; width <= 11; ++width) {
      // The widest case reads x up to 2.75 · 10 + 12.3 = 39.8, and y runs from 3.1 to 0.8 · 4 +
      // 3.1 = 6.3. Even widened kernels stay inside the source.
      const SampleMap map = Scaling(scale, 12.3, 0.8, 3.1);
      const Box box{0, 0, width, 5};
      for (const InterpolationMode mode : kModes) {
        ExpectReference(RunPath(ResampleSeparableWide, image, map, mode, box), image, map, mode, box);
        ExpectReference(RunPath(ResampleSeparableNarrow, image, map, mode, box), image, map, mode, box);
      }
    }
  }
}

// Rotation by a random angle, with a random scale and (half the time) a shear added to one
// coefficient. Both the general path and Resample itself, whatever path it takes for the map, are
// checked against the reference.
TEST(ResamplerTest, RotatedAndShearedMapsMatchTheReference) {
  for (const std::uint32_t seed : test_support::Seeds(1, 20)) {
    VANTREL_TRACE_SEED(seed);
    std::mt19937 random(seed);
    const int width = 1 + static_cast<int>(random() % 19), height = 1 + static_cast<int>(random() % 19);
    const ReferenceImage image = RandomImage(random, width, height);
    const double angle = std::uniform_real_distribution<double>(0, 2 * std::numbers::pi)(random);
    // The scale is exp of [−1.2, 1.8), about 0.30 to 6.05.
    const double scale = std::exp(std::uniform_real_distribution<double>(-1.2, 1.8)(random));
    const double shear = random() % 2 ? std::uniform_real_distribution<double>(-1, 1)(random) : 0.0;
    // Offsets of 3/4 of the width across and −2.5 down put many samples outside the source.
    const SampleMap map{scale * std::cos(angle), scale * (std::sin(angle) + shear), 3.0 * width / 4,
                        -scale * std::sin(angle), scale * std::cos(angle), -2.5};
    // The box starts at (−2, −2) and is 2..29 pixels on each side.
    const Box box{-2, -2, 2 + static_cast<int>(random() % 28), 2 + static_cast<int>(random() % 28)};
    for (const InterpolationMode mode : kModes) {
      ExpectReference(RunPath(ResampleGeneral, image, map, mode, box), image, map, mode, box);
      ExpectReference(RunPath(Resample, image, map, mode, box), image, map, mode, box);
    }
  }
}

TEST(ResamplerTest, StraightSourcesArePremultipliedAsTheyAreRead) {
  // The same colours given straight read as their premultiplied values: every alpha with
  // every channel value somewhere in the image.
  ReferenceImage straight{63, 37, {}};
  std::mt19937 random(31);
  for (int i = 0; i < straight.width * straight.height; ++i) {
    straight.pixels.push_back(static_cast<ARGB>(i % 256) << 24 | (random() & 0xFFFFFFu));
  }
  ReferenceImage premultiplied = straight;
  // The expected image is the same pixels premultiplied. The reference samples this copy, while
  // the resampler reads the straight view.
  for (Premultiplied& pixel : premultiplied.pixels) pixel = Premultiply(pixel);
  SourcePixels view = straight.View();
  // Marks the view as straight, so the resampler must premultiply as it reads.
  view.premultiplied = false;
  for (const SampleMap& map : {Scaling(1, 0, 1, 0), Scaling(0.8, 1.3, 1.7, -2),
                               SampleMap{0.6, 0.8, 3, -0.8, 0.6, 20}}) {
    const Box box{0, 0, 41, 23};
    for (const InterpolationMode mode : {InterpolationModeNearestNeighbor, InterpolationModeHighQualityBicubic}) {
      for (const bool wide : {true, false}) {
        std::vector<Premultiplied> out(static_cast<std::size_t>(box.width) * box.height);
        const ResampleBox target{out.data(), box.left, box.top, box.width, box.height, box.width};
        // An axis-aligned map runs the separable path at the width chosen by `wide`. The rotation
        // runs the general path once for each value of `wide`.
        if (map.AxisAligned()) {
          // No row callback is passed here, unlike RunPath.
          ResampleSeparable(view, map, mode, target, {.wideVectors = wide});
        } else {
          ResampleGeneral(view, map, mode, target);
        }
        ExpectReference(out, premultiplied, map, mode, box);
      }
    }
  }
}

TEST(ResamplerTest, WholeOffsetsCopyEveryPixelInEveryMode) {
  std::mt19937 random(7);
  const ReferenceImage image = RandomImage(random, 13, 9);
  // Source = destination − (3, 2). The box covers exactly the translated image, so every output
  // pixel must equal its source pixel, even under cubic and widened kernels.
  const SampleMap map = Scaling(1, -3, 1, -2);  // destination (3, 2) reads source (0, 0)
  const Box box{3, 2, 13, 9};
  for (const InterpolationMode mode : kModes) {
    for (auto path : {ResampleSeparableWide, ResampleSeparableNarrow, ResampleGeneral}) {
      const std::vector<Premultiplied> out = RunPath(path, image, map, mode, box);
      // The output and the image have the same width and row order, so the vectors compare
      // directly.
      EXPECT_EQ(out, image.pixels) << "mode " << mode;
    }
  }
}

TEST(ResamplerTest, HalvingAveragesPairsWithLinearAndWidensOnlyInHighQuality) {
  // One row, values 0, 200, 0, 200, ...: halved, bilinear reads the middle of each pair; the
  // high-quality modes widen their kernels and average far more of the row.
  ReferenceImage image{16, 1, {}};
  // Odd pixels are 0xC8C8C8C8 (alpha and channels 200); even pixels are 0.
  for (int x = 0; x < 16; ++x) image.pixels.push_back(x % 2 ? 0xC8C8C8C8u : 0u);
  // Destination x reads source 2x + 0.5, midway between pixel 2x (0) and pixel 2x + 1 (200).
  const SampleMap halve = Scaling(2, 0.5, 1, 0);
  const Box box{0, 0, 8, 1};
  for (const Premultiplied colour : RunPath(ResampleSeparableWide, image, halve, InterpolationModeBilinear, box)) {
    // Linear weights of ½ each give (0 + 200) / 2 = 100 = 0x64 in every byte.
    EXPECT_EQ(colour, 0x64646464u);
  }
  for (const InterpolationMode mode :
       {InterpolationModeHighQualityBilinear, InterpolationModeHighQualityBicubic}) {
    const std::vector<Premultiplied> out = RunPath(ResampleSeparableWide, image, halve, mode, box);
    // Only x = 2..5 is checked, away from the ends where widened kernels reach past the row. There
    // the average of the alternating row is still about 100.
    for (int x = 2; x < 6; ++x) EXPECT_NEAR(static_cast<int>(out[x] >> 24), 100, 1) << mode;
  }
  // Nearest keeps one of each pair: the upper one, from half a pixel on.
  for (const Premultiplied colour :
       RunPath(ResampleSeparableWide, image, halve, InterpolationModeNearestNeighbor, box)) {
    // 2x + 0.5 lies exactly between two pixels. Nearest takes the upper one, pixel 2x + 1, which
    // is always 0xC8C8C8C8.
    EXPECT_EQ(colour, 0xC8C8C8C8u);
  }
}

// The weights are fixed point with 1 << kWeightBits as one. Every phase of every shape and
// widening, up to kMaxWidening, must sum to exactly one.
TEST(ResamplerTest, EveryPhaseWeighsExactlyOneAndPhaseZeroIsTheSourcePixel) {
  for (const KernelShape shape : {KernelShape::Nearest, KernelShape::Linear, KernelShape::Cubic}) {
    for (const double widening : {1.0, 1.5, 2.0, 7.25, kMaxWidening}) {
      const AxisWeights axis = MakeAxisWeights(shape, widening);
      for (int phase = 0; phase < kPhases; ++phase) {
        int total = 0;
        for (int k = 0; k < axis.taps; ++k) total += axis.At(phase)[k];
        EXPECT_EQ(total, 1 << kWeightBits);
      }
      // Without widening, phase 0 puts all the weight on the tap at offset 0 (firstOffset + k ==
      // 0). That is what lets whole offsets copy pixels exactly.
      if (widening == 1.0) {
        for (int k = 0; k < axis.taps; ++k) {
          EXPECT_EQ(axis.At(0)[k], axis.firstOffset + k == 0 ? 1 << kWeightBits : 0);
        }
      }
    }
  }
}

TEST(ResamplerTest, OutputStaysPremultipliedWhereCubicOvershoots) {
  // Bright clear pixels next to dark opaque ones overshoot in colour; the result must still
  // hold no channel above its alpha.
  ReferenceImage image{6, 1, {0xFF000000u, 0xFF000000u, 0x10101010u, 0x10101010u, 0xFFFFFFFFu,
                              0xFF000000u}};
  // Source x = 0.13x − 0.4, so the 48 outputs sample from −0.4 to about 5.7, enlarging roughly 7.7
  // times.
  const SampleMap enlarge = Scaling(0.13, -0.4, 1, 0);
  const Box box{0, 0, 48, 1};
  for (const InterpolationMode mode : {InterpolationModeBicubic, InterpolationModeHighQualityBicubic}) {
    for (const Premultiplied colour : RunPath(ResampleSeparableWide, image, enlarge, mode, box)) {
      const std::uint32_t alpha = colour >> 24;
      // Each colour byte must stay at or below alpha, so the result is still a valid premultiplied
      // pixel after overshoot.
      for (int c = 0; c < 3; ++c) EXPECT_LE((colour >> (8 * c)) & 0xFF, alpha);
    }
    ExpectReference(RunPath(ResampleSeparableWide, image, enlarge, mode, box), image, enlarge, mode, box);
  }
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
