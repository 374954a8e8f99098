// Point effects: each channel value maps to a new one through a table of 256 entries.
#include <algorithm>
#include <cmath>

#include "platform/gdiplus/effects/effect_families_p.h"

namespace vantrel::platform::gdiplus {
namespace {

using Table = ChannelTables::Table;

template <class Curve>
Table TableOf(Curve curve) {
  Table table;
  for (int v = 0; v < 256; ++v) table[v] = ToChannel(curve(static_cast<double>(v)));
  return table;
}

bool Within(INT value, INT low, INT high) { return value >= low && value <= high; }

// The slope about mid-grey for a contrast of -100..100: 0 at -100 (flat grey), 1 at 0, and
// 100 / (100 - c) above 0, up to a threshold at 100.
double ContrastSlope(INT contrast) {
  if (contrast >= 100) return 256.0;
  return contrast > 0 ? 100.0 / (100 - contrast) : (100 + contrast) / 100.0;
}

double Contrast(double v, INT contrast) { return (v - 127.5) * ContrastSlope(contrast) + 127.5; }

// A power curve for a midtone of -100..100: above 0 lightens, below 0 darkens.
double Midtone(double v, INT midtone) {
  return 255.0 * std::pow(v / 255.0, std::pow(4.0, -midtone / 100.0));
}

class BrightnessContrastEffect final : public PointEffect<BrightnessContrastParams> {
 public:
  BrightnessContrastEffect() : PointEffect(BrightnessContrastParams{0, 0}) {}

 protected:
  bool Valid(const BrightnessContrastParams& p) const override {
    return Within(p.brightnessLevel, -255, 255) && Within(p.contrastLevel, -100, 100);
  }
  ChannelTables BuildTables() const override {
    const BrightnessContrastParams& p = Parameters();
    return ChannelTables::ForColour(TableOf([&](double v) {
      return Contrast(std::clamp(v + p.brightnessLevel, 0.0, 255.0), p.contrastLevel);
    }));
  }
};

class LevelsEffect final : public PointEffect<LevelsParams> {
 public:
  LevelsEffect() : PointEffect(LevelsParams{100, 0, 0}) {}

 protected:
  bool Valid(const LevelsParams& p) const override {
    return Within(p.highlight, 0, 100) && Within(p.midtone, -100, 100) && Within(p.shadow, 0, 100);
  }
  ChannelTables BuildTables() const override {
    const LevelsParams& p = Parameters();
    const double white = p.highlight * 255.0 / 100.0;
    const double black = p.shadow * 255.0 / 100.0;
    return ChannelTables::ForColour(TableOf([&](double v) {
      // Shadow and highlight stretch [black, white] to the whole range; when they meet or
      // cross, the table is a step at the shadow point.
      const double stretched =
          white > black ? std::clamp((v - black) / (white - black), 0.0, 1.0) * 255.0
                        : (v > black ? 255.0 : 0.0);
      return Midtone(stretched, p.midtone);
    }));
  }
};

// Above 0 a channel moves towards full by level / 200 of the way; below 0 towards 0.
double Balance(double v, INT level) {
  return level >= 0 ? v + (255.0 - v) * level / 200.0 : v * (1.0 + level / 200.0);
}

class ColorBalanceEffect final : public PointEffect<ColorBalanceParams> {
 public:
  ColorBalanceEffect() : PointEffect(ColorBalanceParams{0, 0, 0}) {}

 protected:
  bool Valid(const ColorBalanceParams& p) const override {
    return Within(p.cyanRed, -100, 100) && Within(p.magentaGreen, -100, 100) &&
           Within(p.yellowBlue, -100, 100);
  }
  ChannelTables BuildTables() const override {
    const ColorBalanceParams& p = Parameters();
    ChannelTables tables = ChannelTables::Identity();
    tables.tables[ChannelTables::Red] = TableOf([&](double v) { return Balance(v, p.cyanRed); });
    tables.tables[ChannelTables::Green] =
        TableOf([&](double v) { return Balance(v, p.magentaGreen); });
    tables.tables[ChannelTables::Blue] =
        TableOf([&](double v) { return Balance(v, p.yellowBlue); });
    return tables;
  }
};

// A curve through (0, 0), (x, y) and (255, 255), straight between them.
double ThroughPoint(double v, double x, double y) {
  return v <= x ? v * y / x : y + (v - x) * (255.0 - y) / (255.0 - x);
}

double Curve(const ColorCurveParams& p, double v) {
  const INT value = p.adjustValue;
  switch (p.adjustment) {
    case AdjustExposure:  // scales from black: 85 steps double the light
      return v * std::exp2(value / 85.0);
    case AdjustDensity:  // scales from white: above 0 less dark, so lighter
      return 255.0 - (255.0 - v) * std::exp2(-value / 85.0);
    case AdjustContrast:
      return Contrast(v, value);
    case AdjustHighlight:  // moves the point at three quarters by up to a quarter
      return ThroughPoint(v, 191.25, 191.25 + 63.75 * value / 100.0);
    case AdjustShadow:  // moves the point at one quarter by up to a quarter
      return ThroughPoint(v, 63.75, 63.75 + 63.75 * value / 100.0);
    case AdjustMidtone:
      return Midtone(v, value);
    case AdjustWhiteSaturation:  // [0, value] stretched to the whole range
      return value == 0 ? (v > 0 ? 255.0 : 0.0) : v * 255.0 / value;
    case AdjustBlackSaturation:  // [value, 255] stretched to the whole range
      return value == 255 ? (v >= 255 ? 255.0 : 0.0) : (v - value) * 255.0 / (255 - value);
  }
  return v;
}

class ColorCurveEffect final : public PointEffect<ColorCurveParams> {
 public:
  ColorCurveEffect() : PointEffect(ColorCurveParams{AdjustExposure, CurveChannelAll, 0}) {}

 protected:
  bool Valid(const ColorCurveParams& p) const override {
    if (!Within(p.channel, CurveChannelAll, CurveChannelBlue)) return false;
    switch (p.adjustment) {
      case AdjustExposure:
      case AdjustDensity:
        return Within(p.adjustValue, -255, 255);
      case AdjustContrast:
      case AdjustHighlight:
      case AdjustShadow:
      case AdjustMidtone:
        return Within(p.adjustValue, -100, 100);
      case AdjustWhiteSaturation:
      case AdjustBlackSaturation:
        return Within(p.adjustValue, 0, 255);
    }
    return false;
  }
  ChannelTables BuildTables() const override {
    const ColorCurveParams& p = Parameters();
    const Table curve = TableOf([&](double v) { return Curve(p, v); });
    ChannelTables tables = ChannelTables::Identity();
    switch (p.channel) {
      case CurveChannelAll:
        return ChannelTables::ForColour(curve);
      case CurveChannelRed:
        tables.tables[ChannelTables::Red] = curve;
        break;
      case CurveChannelGreen:
        tables.tables[ChannelTables::Green] = curve;
        break;
      case CurveChannelBlue:
        tables.tables[ChannelTables::Blue] = curve;
        break;
    }
    return tables;
  }
};

class ColorLutEffect final : public PointEffect<ColorLUTParams> {
 public:
  ColorLutEffect() : PointEffect(IdentityRecord()) {}

 protected:
  bool Valid(const ColorLUTParams&) const override { return true; }
  ChannelTables BuildTables() const override {
    const ColorLUTParams& p = Parameters();
    ChannelTables tables;
    std::copy_n(p.lutB, 256, tables.tables[ChannelTables::Blue].begin());
    std::copy_n(p.lutG, 256, tables.tables[ChannelTables::Green].begin());
    std::copy_n(p.lutR, 256, tables.tables[ChannelTables::Red].begin());
    std::copy_n(p.lutA, 256, tables.tables[ChannelTables::Alpha].begin());
    return tables;
  }

 private:
  static ColorLUTParams IdentityRecord() {
    ColorLUTParams record;
    for (int v = 0; v < 256; ++v) {
      record.lutB[v] = record.lutG[v] = record.lutR[v] = record.lutA[v] = static_cast<BYTE>(v);
    }
    return record;
  }
};

}  // namespace

std::unique_ptr<EffectAlgorithm> MakeBrightnessContrastEffect() {
  return std::make_unique<BrightnessContrastEffect>();
}
std::unique_ptr<EffectAlgorithm> MakeLevelsEffect() { return std::make_unique<LevelsEffect>(); }
std::unique_ptr<EffectAlgorithm> MakeColorBalanceEffect() {
  return std::make_unique<ColorBalanceEffect>();
}
std::unique_ptr<EffectAlgorithm> MakeColorCurveEffect() {
  return std::make_unique<ColorCurveEffect>();
}
std::unique_ptr<EffectAlgorithm> MakeColorLutEffect() { return std::make_unique<ColorLutEffect>(); }

}  // namespace vantrel::platform::gdiplus
