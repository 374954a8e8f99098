/*
 * Owns one library effect through its native handle, together with any auxiliary data an
 * application leaves with it. Create deletes the held effect first, then builds a new one from the
 * GUID text. Delete, the destructor and HoldAuxData all give auxiliary memory back through
 * ReleaseAuxData.
 */
#include "graphics/effect_wrap.h"

#include <algorithm>
#include <limits>

#include "graphics/flat_functions.h"
#include "graphics/session.h"
#include "graphics/text_helpers.h"

namespace vantrel::graphics {
namespace {

gp::CGpEffect* Native(NativeHandle handle) { return AsNative<gp::CGpEffect>(handle); }

}  // namespace

EffectWrap::~EffectWrap() {
  // Delete returns early when no effect is held, so auxiliary data is released here as well.
  Delete();
  ReleaseAuxData();
}

bool EffectWrap::Delete() {
  if (effectHandle_ == 0) return false;
  const gp::GpStatus status = Flat().GdipDeleteEffect(Native(effectHandle_));
  SetHandle(0);
  ReleaseAuxData();
  return Report(status);
}

bool EffectWrap::Create(std::string_view effectGuid) {
  Delete();
  gp::CGpEffect* effect = nullptr;
  const gp::GpStatus status = Flat().GdipCreateEffect(TextToGuid(effectGuid), &effect);
  // The handle is stored whatever the status, so a failed create leaves 0 when the library wrote
  // no effect.
  effectHandle_ = AsHandle(effect);
  SetHandle(effectHandle_);
  return Report(status);
}

bool EffectWrap::SetParameters(std::span<const std::uint8_t> parameters) {
  // Sizes beyond the UINT range are clamped, not wrapped, and an empty span passes a null pointer
  // with size 0.
  const auto size = static_cast<gp::UINT>(
      std::min<std::size_t>(parameters.size(), std::numeric_limits<gp::UINT>::max()));
  return Report(Flat().GdipSetEffectParameters(
      Native(effectHandle_), parameters.empty() ? nullptr : parameters.data(), size));
}

std::uint32_t EffectWrap::GetParameterSize() {
  gp::UINT size = 0;
  Report(Flat().GdipGetEffectParameterSize(Native(effectHandle_), &size));
  return size;
}

std::vector<std::uint8_t> EffectWrap::GetParameters() {
  const gp::UINT size = GetParameterSize();
  // The status is checked here because GetParameterSize answers 0 both on failure and for an empty
  // block.
  if (LastGdipStatus != gp::Ok || size == 0) return {};
  std::vector<std::uint8_t> parameters(size);
  gp::UINT room = size;
  if (!Report(Flat().GdipGetEffectParameters(Native(effectHandle_), &room, parameters.data()))) {
    return {};
  }
  // The library may report fewer bytes than it was given room for, never more.
  parameters.resize(std::min(room, size));
  return parameters;
}

std::vector<std::uint8_t> EffectWrap::AuxDataBytes() const {
  // A null address or a size of 0 or less both mean nothing is held.
  if (auxData_ == nullptr || auxDataSize_ <= 0) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(auxData_);
  return {bytes, bytes + auxDataSize_};
}

void EffectWrap::ReleaseAuxData() {
  if (auxData_ != nullptr) Free(auxData_);
  auxData_ = nullptr;
  auxDataSize_ = 0;
}

void EffectWrap::HoldAuxData(void* address, std::int32_t size) {
  // Taking over the address already held must not free it, so only a different address releases
  // the old data.
  if (address != auxData_) ReleaseAuxData();
  auxData_ = address;
  auxDataSize_ = address == nullptr ? 0 : size;
}

}  // namespace vantrel::graphics
