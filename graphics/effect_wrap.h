#pragma once
// An image effect (blur, tint, levels, ...) of the library, named by its GUID text, with its
// parameter block. ApplyEffect on an image may leave auxiliary data with the effect (a
// histogram, a lookup table): library memory that the effect holds until the next
// application, Delete or destruction.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/wrap_base.h"

namespace vantrel::graphics {

// GUID texts of the library's effects.
inline constexpr std::string_view kBlurEffect = "{633C80A4-1843-482B-9EF2-BE2834C5FDD4}";
inline constexpr std::string_view kSharpenEffect = "{63CBF3EE-C526-402C-8F71-62C540BF5142}";
inline constexpr std::string_view kTintEffect = "{1077AF00-2848-4441-9489-44AD4C2D7A2C}";
inline constexpr std::string_view kBrightnessContrastEffect =
    "{D3A1DBE1-8EC4-4C17-9F4C-EA97AD1C343D}";
inline constexpr std::string_view kColorLookupTableEffect =
    "{A7CE72A9-0F7F-40D7-B3CC-D0C02D5C3212}";

class EffectWrap final : public WrapBase {
 public:
  EffectWrap() = default;
  ~EffectWrap() override;

  void OnHandleSet(NativeHandle handle) override { effectHandle_ = handle; }

  // Deletes the effect and gives back its auxiliary data.
  bool Delete();
  // Makes the effect the GUID text names (releasing the one held first).
  bool Create(std::string_view effectGuid);
  bool SetParameters(std::span<const std::uint8_t> parameters);
  // The byte size of the effect's parameter block; 0 when it cannot be read.
  std::uint32_t GetParameterSize();
  // The parameter block as the effect holds it; empty on failure.
  std::vector<std::uint8_t> GetParameters();
  bool IsCreated() const { return effectHandle_ != 0; }

  // Whether an application should hand back auxiliary data.
  bool UseAuxData() const { return useAuxData_; }
  void SetUseAuxData(bool wanted) { useAuxData_ = wanted; }

  void* AuxData() const { return auxData_; }
  std::int32_t AuxDataSize() const { return auxDataSize_; }
  // A copy of the auxiliary data; empty when none is held.
  std::vector<std::uint8_t> AuxDataBytes() const;
  // Gives the held auxiliary data back to the library (GdipFree); nothing when none is held.
  void ReleaseAuxData();
  // Takes over library memory from an application, giving back what was held first.
  void HoldAuxData(void* address, std::int32_t size);

 private:
  NativeHandle effectHandle_ = 0;
  bool useAuxData_ = false;
  void* auxData_ = nullptr;
  std::int32_t auxDataSize_ = 0;
};

}  // namespace vantrel::graphics
