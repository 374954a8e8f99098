// Red-eye correction keeps its areas but cannot be applied: there is no red-eye detection here.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdiplus/effects/effect_families_p.h"

namespace vantrel::platform::gdiplus {
namespace {

// The record and its areas travel together: the areas follow the record, and the record's
// pointer names them.
class RedEyeCorrectionEffect final : public EffectAlgorithm {
 public:
  UINT ParameterSize() const override {
    return static_cast<UINT>(sizeof(RedEyeCorrectionParams) + areas_.size() * sizeof(RECT));
  }

  GpStatus SetParameters(const void* record, UINT size) override {
    if (record == nullptr || size < sizeof(RedEyeCorrectionParams)) return InvalidParameter;
    RedEyeCorrectionParams params;
    std::memcpy(&params, record, sizeof params);
    const std::uint64_t expected =
        sizeof(RedEyeCorrectionParams) + std::uint64_t{params.numberOfAreas} * sizeof(RECT);
    if (size != expected || (params.numberOfAreas > 0 && params.areas == nullptr)) {
      return InvalidParameter;
    }
    std::vector<RECT> areas(params.areas, params.areas + params.numberOfAreas);
    for (const RECT& area : areas) {
      if (area.right < area.left || area.bottom < area.top) return InvalidParameter;
    }
    areas_ = std::move(areas);
    return Ok;
  }

  void GetParameters(void* record) const override {
    auto* bytes = static_cast<std::uint8_t*>(record);
    RECT* areas = reinterpret_cast<RECT*>(bytes + sizeof(RedEyeCorrectionParams));
    // Field by field, so that the record's padding reads as zeros.
    std::memset(bytes, 0, sizeof(RedEyeCorrectionParams));
    const UINT count = static_cast<UINT>(areas_.size());
    RECT* const first = areas_.empty() ? nullptr : areas;
    std::memcpy(bytes + offsetof(RedEyeCorrectionParams, numberOfAreas), &count, sizeof count);
    std::memcpy(bytes + offsetof(RedEyeCorrectionParams, areas), &first, sizeof first);
    if (!areas_.empty()) std::memcpy(areas, areas_.data(), areas_.size() * sizeof(RECT));
  }

  GpStatus Apply(ArgbImage&, int) const override { return NotImplemented; }

 private:
  std::vector<RECT> areas_;
};

}  // namespace

std::unique_ptr<EffectAlgorithm> MakeRedEyeCorrectionEffect() {
  return std::make_unique<RedEyeCorrectionEffect>();
}

}  // namespace vantrel::platform::gdiplus
