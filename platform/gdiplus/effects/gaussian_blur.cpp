/*
 * Converts straight ARGB pixels to a float plane of premultiplied channels, blurs that plane with
 * a separable Gaussian and converts it back. The same kernel runs along rows first, then along
 * columns. Both passes grow the plane by the same margin, so a w x h input gives (w + 2 margin) x
 * (h + 2 margin). The edge mode decides whether samples past the edge are zero or repeat the
 * nearest pixel.
 */
#include "platform/gdiplus/effects/gaussian_blur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/gdiplus/effects/channel_tables.h"

namespace vantrel::platform::gdiplus {

PremultipliedPlane ToPremultiplied(const ArgbImage& image) {
  PremultipliedPlane plane{image.width, image.height, {}};
  plane.values.resize(image.pixels.size() * 4);
  float* out = plane.values.data();
  for (const ARGB pixel : image.pixels) {
    const float alpha = static_cast<float>(pixel >> 24);
    const float scale = alpha / 255.0f;
    // The low byte is blue, so the plane's order is blue, green, red, alpha. Each colour is scaled
    // by alpha / 255: red 200 at alpha 128 becomes about 100.4.
    out[0] = static_cast<float>(pixel & 0xFF) * scale;
    out[1] = static_cast<float>((pixel >> 8) & 0xFF) * scale;
    out[2] = static_cast<float>((pixel >> 16) & 0xFF) * scale;
    out[3] = alpha;
    out += 4;
  }
  return plane;
}

ArgbImage ToStraight(const PremultipliedPlane& plane) {
  ArgbImage image(plane.width, plane.height);
  const float* in = plane.values.data();
  for (ARGB& pixel : image.pixels) {
    const std::uint8_t alpha = ToChannel(in[3]);
    // A pixel whose alpha rounds to 0 becomes all zeros, which also avoids dividing by a zero
    // alpha below.
    if (alpha == 0) {
      pixel = 0;
    } else {
      // Dividing by the unrounded alpha undoes the premultiplication: 100.4 at alpha 128 times 255
      // / 128 gives back 200.
      const double scale = 255.0 / in[3];
      pixel = ARGB{alpha} << 24 | ARGB{ToChannel(in[2] * scale)} << 16 |
              ARGB{ToChannel(in[1] * scale)} << 8 | ToChannel(in[0] * scale);
    }
    in += 4;
  }
  return image;
}

int KernelReach(float radius) { return static_cast<int>(std::ceil(radius)); }

std::vector<float> GaussianKernel(float radius) {
  const int reach = KernelReach(radius);
  // The standard deviation is half the radius, so the kernel's ends at plus or minus reach lie at
  // least two deviations out.
  const double sigma = radius / 2.0;
  std::vector<double> weights(2 * static_cast<std::size_t>(reach) + 1);
  double sum = 0;
  for (int d = -reach; d <= reach; ++d) {
    // Reach 0 comes only from a radius of at most 0, where sigma may be 0. The single weight 1
    // avoids that division and leaves the picture as it is.
    const double w = reach == 0 ? 1.0 : std::exp(-(d * d) / (2 * sigma * sigma));
    weights[d + reach] = w;
    sum += w;
  }
  std::vector<float> kernel(weights.size());
  // Weights are normalised in double before narrowing, so a flat area keeps its value. At radius 1
  // (sigma 0.5), the weights e^-2, 1 and e^-2 become about 0.107, 0.787 and 0.107.
  for (std::size_t i = 0; i < weights.size(); ++i) kernel[i] = static_cast<float>(weights[i] / sum);
  return kernel;
}

namespace {

// Along rows: `input` w x h into w + 2 margin x h.
PremultipliedPlane BlurRows(const PremultipliedPlane& input, const std::vector<float>& kernel,
                            BeyondEdge beyond, int margin) {
  // The kernel holds 2 reach + 1 entries, so integer halving gives reach back.
  const int reach = static_cast<int>(kernel.size() / 2);
  const int w = input.width;
  const int outWidth = w + 2 * margin;
  // Grown output pixel x centres on input x - margin, and its kernel reaches reach further, so the
  // padded row needs reach + margin extra pixels on each side. For example, w 10, margin 2 and
  // reach 3 give a padded row of 20.
  const int pad = reach + margin;
  PremultipliedPlane out{outWidth, input.height, {}};
  // Starts at zero because the kernel loop below only adds into it.
  out.values.assign(static_cast<std::size_t>(outWidth) * input.height * 4, 0.0f);
  std::vector<float> padded(static_cast<std::size_t>(w + 2 * pad) * 4);
  for (int y = 0; y < input.height; ++y) {
    const float* row = input.values.data() + static_cast<std::size_t>(y) * w * 4;
    for (int i = 0; i < w + 2 * pad; ++i) {
      const int x = i - pad;
      float* target = padded.data() + static_cast<std::size_t>(i) * 4;
      if (x >= 0 && x < w) {
        std::copy_n(row + static_cast<std::size_t>(x) * 4, 4, target);
      } else if (beyond == BeyondEdge::NearestPixel) {
        std::copy_n(row + static_cast<std::size_t>(std::clamp(x, 0, w - 1)) * 4, 4, target);
      } else {
        std::fill_n(target, 4, 0.0f);
      }
    }
    // Channel i of output pixel x is the sum over k of kernel[k] times value 4 (x + k) + i of
    // the padded row: one multiply-add over the whole row per kernel entry.
    float* outRow = out.values.data() + static_cast<std::size_t>(y) * outWidth * 4;
    const std::size_t rowValues = static_cast<std::size_t>(outWidth) * 4;
    for (std::size_t k = 0; k < kernel.size(); ++k) {
      const float weight = kernel[k];
      // Padded pixel x + k is input pixel x - margin + k - reach, so offsetting by k pixels lines
      // kernel entry k up with every output pixel at once.
      const float* source = padded.data() + k * 4;
      for (std::size_t i = 0; i < rowValues; ++i) outRow[i] += weight * source[i];
    }
  }
  return out;
}

// Along columns: w x h into w x h + 2 margin, a stretch of a row at a time so that its sums
// stay in cache while the kernel's rows go by.
PremultipliedPlane BlurColumns(const PremultipliedPlane& input, const std::vector<float>& kernel,
                               BeyondEdge beyond, int margin) {
  // A stretch of 512 floats is 128 pixels, about 2 KiB of sums.
  constexpr std::size_t kStretch = 512;
  const int reach = static_cast<int>(kernel.size() / 2);
  const std::size_t rowValues = static_cast<std::size_t>(input.width) * 4;
  const int outHeight = input.height + 2 * margin;
  PremultipliedPlane out{input.width, outHeight, {}};
  out.values.resize(rowValues * outHeight);
  std::vector<const float*> rows(kernel.size());
  float sums[kStretch];
  for (int y = 0; y < outHeight; ++y) {
    for (int k = -reach; k <= reach; ++k) {
      // Output row y centres on input row y - margin, and kernel entry k + reach reads the row k
      // away from it.
      int sourceY = y - margin + k;
      if (sourceY < 0 || sourceY >= input.height) {
        // Past the edge, transparent mode marks the row as -1 and then null, which the summing
        // loop skips as a row of zeros. Nearest mode clamps to the first or last row.
        sourceY = beyond == BeyondEdge::Transparent ? -1 : std::clamp(sourceY, 0, input.height - 1);
      }
      rows[k + reach] = sourceY < 0 ? nullptr : input.values.data() + rowValues * sourceY;
    }
    float* target = out.values.data() + rowValues * y;
    for (std::size_t start = 0; start < rowValues; start += kStretch) {
      const std::size_t length = std::min(kStretch, rowValues - start);
      std::fill_n(sums, length, 0.0f);
      for (std::size_t k = 0; k < kernel.size(); ++k) {
        if (rows[k] == nullptr) continue;
        const float weight = kernel[k];
        const float* source = rows[k] + start;
        for (std::size_t i = 0; i < length; ++i) sums[i] += weight * source[i];
      }
      std::copy_n(sums, length, target + start);
    }
  }
  return out;
}

}  // namespace

PremultipliedPlane GaussianBlur(const PremultipliedPlane& input, float radius, BeyondEdge beyond,
                                int margin) {
  const std::vector<float> kernel = GaussianKernel(radius);
  // The column pass runs over the already widened row output, so the grown corners get both passes
  // and the result is square-grown.
  return BlurColumns(BlurRows(input, kernel, beyond, margin), kernel, beyond, margin);
}

}  // namespace vantrel::platform::gdiplus
