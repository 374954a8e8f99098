// Tint, hue/saturation/lightness and the colour matrix: effects in which a pixel's new
// channels depend on all of its old ones. They work on straight colour and keep alpha, except
// the matrix, which maps alpha too.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gdiplus/effects/effect_families_p.h"

namespace vantrel::platform::gdiplus {
namespace {

bool Within(INT value, INT low, INT high) { return value >= low && value <= high; }

struct Rgb {
  double r, g, b;
};

Rgb RgbOf(ARGB pixel) {
  return {static_cast<double>((pixel >> 16) & 0xFF), static_cast<double>((pixel >> 8) & 0xFF),
          static_cast<double>(pixel & 0xFF)};
}

ARGB WithRgb(ARGB pixel, const Rgb& colour) {
  return (pixel & 0xFF000000u) | ARGB{ToChannel(colour.r)} << 16 | ARGB{ToChannel(colour.g)} << 8 |
         ToChannel(colour.b);
}

double Luma(const Rgb& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// Chroma c at hue h in degrees (0 red, 120 green, 240 blue) plus m on every channel.
Rgb FromHue(double h, double c, double m) {
  const double sector = std::fmod(std::fmod(h, 360.0) + 360.0, 360.0) / 60.0;
  const double x = c * (1 - std::fabs(std::fmod(sector, 2.0) - 1));
  Rgb rgb{};
  switch (static_cast<int>(sector)) {
    case 0: rgb = {c, x, 0}; break;
    case 1: rgb = {x, c, 0}; break;
    case 2: rgb = {0, c, x}; break;
    case 3: rgb = {0, x, c}; break;
    case 4: rgb = {x, 0, c}; break;
    default: rgb = {c, 0, x}; break;
  }
  return {rgb.r + m, rgb.g + m, rgb.b + m};
}

// Pushes each pixel towards (or, below 0, away from) the tint's hue by amount percent of its
// luma, along the hue's direction with the grey of the same luma taken out, so luma stays.
class TintEffect final : public RecordEffect<TintParams> {
 public:
  TintEffect() : RecordEffect(TintParams{0, 0}) {}

  GpStatus Apply(ArgbImage& image, int) const override {
    const TintParams& p = Parameters();
    if (p.amount == 0) return Ok;
    // The GDI+ wheel runs the other way from 0 at blue.
    const Rgb hue = FromHue(240.0 - p.hue, 1.0, 0.0);
    const double grey = Luma(hue);
    const double amount = p.amount / 100.0;
    const Rgb direction{amount * (hue.r - grey), amount * (hue.g - grey), amount * (hue.b - grey)};
    for (ARGB& pixel : image.pixels) {
      const Rgb c = RgbOf(pixel);
      const double luma = Luma(c);
      pixel = WithRgb(pixel, {c.r + luma * direction.r, c.g + luma * direction.g,
                              c.b + luma * direction.b});
    }
    return Ok;
  }

 protected:
  bool Valid(const TintParams& p) const override {
    return Within(p.hue, -180, 180) && Within(p.amount, -100, 100);
  }
};

// In the HSL model: hue turned by hueLevel degrees, saturation scaled by 1 + level / 100
// (at most 1), lightness moved towards black or white by level percent of the way.
class HueSaturationLightnessEffect final : public RecordEffect<HueSaturationLightnessParams> {
 public:
  HueSaturationLightnessEffect() : RecordEffect(HueSaturationLightnessParams{0, 0, 0}) {}

  GpStatus Apply(ArgbImage& image, int) const override {
    const HueSaturationLightnessParams& p = Parameters();
    if (p.hueLevel == 0 && p.saturationLevel == 0 && p.lightnessLevel == 0) return Ok;
    const double saturationScale = 1.0 + p.saturationLevel / 100.0;
    const double lightness = p.lightnessLevel / 100.0;
    for (ARGB& pixel : image.pixels) {
      const Rgb c = RgbOf(pixel);
      const double high = std::max({c.r, c.g, c.b}) / 255.0;
      const double low = std::min({c.r, c.g, c.b}) / 255.0;
      const double chroma = high - low;
      double l = (high + low) / 2;
      double h = 0;
      double s = 0;
      if (chroma > 0) {
        s = chroma / (1 - std::fabs(2 * l - 1));
        const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
        if (high == r) {
          h = 60 * std::fmod((g - b) / chroma + 6, 6.0);
        } else if (high == g) {
          h = 60 * ((b - r) / chroma + 2);
        } else {
          h = 60 * ((r - g) / chroma + 4);
        }
      }
      h += p.hueLevel;
      s = std::min(1.0, s * saturationScale);
      l = lightness < 0 ? l * (1 + lightness) : l + (1 - l) * lightness;
      const double newChroma = (1 - std::fabs(2 * l - 1)) * s;
      const Rgb out = FromHue(h, newChroma, l - newChroma / 2);
      pixel = WithRgb(pixel, {out.r * 255, out.g * 255, out.b * 255});
    }
    return Ok;
  }

 protected:
  bool Valid(const HueSaturationLightnessParams& p) const override {
    return Within(p.hueLevel, -180, 180) && Within(p.saturationLevel, -100, 100) &&
           Within(p.lightnessLevel, -100, 100);
  }
};

// The row (r, g, b, a, 1), each channel over 255, times the matrix; every entry must be finite.
class ColorMatrixEffect final : public RecordEffect<ColorMatrix> {
 public:
  ColorMatrixEffect() : RecordEffect(IdentityMatrix()) {}

  GpStatus Apply(ArgbImage& image, int) const override {
    const ColorMatrix& matrix = Parameters();
    // Double products of float entries cannot overflow, so the sums stay finite.
    double m[5][4];
    for (int i = 0; i < 5; ++i) {
      for (int j = 0; j < 4; ++j) m[i][j] = matrix.m[i][j];
    }
    for (ARGB& pixel : image.pixels) {
      const double in[4] = {((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0,
                            (pixel & 0xFF) / 255.0, (pixel >> 24) / 255.0};
      std::array<std::uint8_t, 4> out;
      for (int j = 0; j < 4; ++j) {
        const double v = in[0] * m[0][j] + in[1] * m[1][j] + in[2] * m[2][j] + in[3] * m[3][j] +
                         m[4][j];
        out[j] = ToChannel(v * 255.0);
      }
      pixel = ARGB{out[3]} << 24 | ARGB{out[0]} << 16 | ARGB{out[1]} << 8 | out[2];
    }
    return Ok;
  }

 protected:
  bool Valid(const ColorMatrix& matrix) const override {
    for (const auto& row : matrix.m) {
      for (const REAL entry : row) {
        if (!std::isfinite(entry)) return false;
      }
    }
    return true;
  }

 private:
  static ColorMatrix IdentityMatrix() {
    ColorMatrix matrix{};
    for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1;
    return matrix;
  }
};

}  // namespace

std::unique_ptr<EffectAlgorithm> MakeTintEffect() { return std::make_unique<TintEffect>(); }
std::unique_ptr<EffectAlgorithm> MakeHueSaturationLightnessEffect() {
  return std::make_unique<HueSaturationLightnessEffect>();
}
std::unique_ptr<EffectAlgorithm> MakeColorMatrixEffect() {
  return std::make_unique<ColorMatrixEffect>();
}

}  // namespace vantrel::platform::gdiplus
