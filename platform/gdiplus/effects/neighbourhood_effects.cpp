// Blur and sharpen: filters that mix a pixel with its neighbours, on premultiplied colour.
#include <algorithm>

#include "platform/gdiplus/effects/effect_families_p.h"
#include "platform/gdiplus/effects/gaussian_blur.h"

namespace vantrel::platform::gdiplus {
namespace {

// A NaN radius fails both comparisons and is refused.
bool RadiusInRange(REAL radius) { return radius >= 0 && radius <= 255; }

class BlurEffect final : public RecordEffect<BlurParams> {
 public:
  BlurEffect() : RecordEffect(BlurParams{0, 0}) {}

  // Only an expanding blur grows the picture, by its kernel reach, which bounds the margin a
  // caller may pass to Apply.
  int Reach() const override {
    return Parameters().expandEdge ? KernelReach(Parameters().radius) : 0;
  }

  GpStatus Apply(ArgbImage& image, int margin) const override {
    const BlurParams& p = Parameters();
    // Radius 0 reaches no neighbour, and Reach() is then 0 too, so no margin is expected.
    if (KernelReach(p.radius) == 0) return Ok;
    // Expanding edges treat the outside as transparent, so the grown border fades out. Otherwise
    // edge pixels repeat, so borders do not fade towards transparency.
    const BeyondEdge beyond = p.expandEdge ? BeyondEdge::Transparent : BeyondEdge::NearestPixel;
    image = ToStraight(GaussianBlur(ToPremultiplied(image), p.radius, beyond, margin));
    return Ok;
  }

 protected:
  bool Valid(const BlurParams& p) const override { return RadiusInRange(p.radius); }
};

// Unsharp mask: the picture plus amount times what a blur of the radius takes away from it.
class SharpenEffect final : public RecordEffect<SharpenParams> {
 public:
  SharpenEffect() : RecordEffect(SharpenParams{0, 0}) {}

  GpStatus Apply(ArgbImage& image, int) const override {
    const SharpenParams& p = Parameters();
    if (KernelReach(p.radius) == 0 || p.amount == 0) return Ok;
    PremultipliedPlane plane = ToPremultiplied(image);
    const PremultipliedPlane blurred =
        GaussianBlur(plane, p.radius, BeyondEdge::NearestPixel, 0);
    const float amount = p.amount / 100.0f;
    for (std::size_t i = 0; i < plane.values.size(); i += 4) {
      float* pixel = &plane.values[i];
      const float* blur = &blurred.values[i];
      // Alpha is sharpened and kept within 0-255 first, and each premultiplied colour is then kept
      // within 0-alpha, so the plane stays valid. For example, amount 0.5 with colour 100 against
      // a blur of 80 gives 110.
      const float alpha = std::clamp(pixel[3] + amount * (pixel[3] - blur[3]), 0.0f, 255.0f);
      for (int c = 0; c < 3; ++c) {
        pixel[c] = std::clamp(pixel[c] + amount * (pixel[c] - blur[c]), 0.0f, alpha);
      }
      pixel[3] = alpha;
    }
    image = ToStraight(plane);
    return Ok;
  }

 protected:
  bool Valid(const SharpenParams& p) const override {
    return RadiusInRange(p.radius) && p.amount >= 0 && p.amount <= 100;
  }
};

}  // namespace

std::unique_ptr<EffectAlgorithm> MakeBlurEffect() { return std::make_unique<BlurEffect>(); }
std::unique_ptr<EffectAlgorithm> MakeSharpenEffect() { return std::make_unique<SharpenEffect>(); }

}  // namespace vantrel::platform::gdiplus
