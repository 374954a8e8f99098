#pragma once
// The makers of each family of effects, for MakeEffect.
#include <memory>

#include "platform/gdiplus/effects/effect.h"

namespace vantrel::platform::gdiplus {

// Neighbourhood filters.
std::unique_ptr<EffectAlgorithm> MakeBlurEffect();
std::unique_ptr<EffectAlgorithm> MakeSharpenEffect();

// Point effects (channel tables).
std::unique_ptr<EffectAlgorithm> MakeBrightnessContrastEffect();
std::unique_ptr<EffectAlgorithm> MakeLevelsEffect();
std::unique_ptr<EffectAlgorithm> MakeColorBalanceEffect();
std::unique_ptr<EffectAlgorithm> MakeColorCurveEffect();
std::unique_ptr<EffectAlgorithm> MakeColorLutEffect();

// Effects that mix the channels of a pixel.
std::unique_ptr<EffectAlgorithm> MakeTintEffect();
std::unique_ptr<EffectAlgorithm> MakeHueSaturationLightnessEffect();
std::unique_ptr<EffectAlgorithm> MakeColorMatrixEffect();

std::unique_ptr<EffectAlgorithm> MakeRedEyeCorrectionEffect();

}  // namespace vantrel::platform::gdiplus
