/*
 * Maps an effect GUID to a new effect by a linear search of a fixed table of GUID and maker pairs.
 * The maker gives the effect its default parameters, and a GUID with no entry yields null.
 */
#include "platform/gdiplus/effects/effect_families_p.h"

namespace vantrel::platform::gdiplus {

std::unique_ptr<EffectAlgorithm> MakeEffect(const GUID& guid) {
  struct Entry {
    const GUID* guid;
    std::unique_ptr<EffectAlgorithm> (*make)();
  };
  static constexpr Entry kEffects[] = {
      {&BlurEffectGuid, MakeBlurEffect},
      {&SharpenEffectGuid, MakeSharpenEffect},
      {&ColorMatrixEffectGuid, MakeColorMatrixEffect},
      {&ColorLUTEffectGuid, MakeColorLutEffect},
      {&BrightnessContrastEffectGuid, MakeBrightnessContrastEffect},
      {&HueSaturationLightnessEffectGuid, MakeHueSaturationLightnessEffect},
      {&LevelsEffectGuid, MakeLevelsEffect},
      {&TintEffectGuid, MakeTintEffect},
      {&ColorBalanceEffectGuid, MakeColorBalanceEffect},
      {&RedEyeCorrectionEffectGuid, MakeRedEyeCorrectionEffect},
      {&ColorCurveEffectGuid, MakeColorCurveEffect},
  };
  for (const Entry& entry : kEffects) {
    // GUIDs are compared by value, so the caller's GUID need not be the table's own object; the
    // first matching entry wins.
    if (*entry.guid == guid) return entry.make();
  }
  return nullptr;
}

}  // namespace vantrel::platform::gdiplus
