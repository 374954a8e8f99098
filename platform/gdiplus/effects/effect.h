#pragma once
// An effect object of the library: which effect it is, its parameters, and how it changes a
// picture. The rules callers see are in gdiplus_effects.h; the formulas in README.md.
#include <cstring>
#include <memory>
#include <optional>

#include "platform/gdiplus/effects/argb_image.h"
#include "platform/gdiplus/effects/channel_tables.h"
#include "platform/gdiplus/gdiplus_effects.h"

namespace vantrel::platform::gdiplus {

class EffectAlgorithm {
 public:
  virtual ~EffectAlgorithm() = default;

  virtual UINT ParameterSize() const = 0;
  // Takes the caller's record; InvalidParameter, parameters unchanged, when the size or a
  // value is wrong.
  virtual GpStatus SetParameters(const void* record, UINT size) = 0;
  // Writes ParameterSize() bytes.
  virtual void GetParameters(void* record) const = 0;

  // The lookup tables of a point effect; nothing for the others.
  virtual std::optional<ChannelTables> Tables() const { return std::nullopt; }
  // How far, in pixels, the result may reach past its input on each side.
  virtual int Reach() const { return 0; }
  // Replaces `image` by the effect over it, grown by `margin` (at most Reach()) on each side.
  virtual GpStatus Apply(ArgbImage& image, int margin) const = 0;
};

// The parameters of most effects: one fixed-size record, checked before it is taken.
template <class Record>
class RecordEffect : public EffectAlgorithm {
 public:
  explicit RecordEffect(const Record& initial) : record_(initial) {}

  UINT ParameterSize() const override { return sizeof(Record); }

  GpStatus SetParameters(const void* record, UINT size) override {
    if (record == nullptr || size != sizeof(Record)) return InvalidParameter;
    Record candidate;
    std::memcpy(&candidate, record, sizeof(Record));
    if (!Valid(candidate)) return InvalidParameter;
    record_ = candidate;
    return Ok;
  }

  void GetParameters(void* record) const override {
    std::memcpy(record, &record_, sizeof(Record));
  }

 protected:
  virtual bool Valid(const Record& record) const = 0;
  const Record& Parameters() const { return record_; }

 private:
  Record record_;
};

// An effect that is four channel tables: applying it is looking each channel up.
template <class Record>
class PointEffect : public RecordEffect<Record> {
 public:
  using RecordEffect<Record>::RecordEffect;

  std::optional<ChannelTables> Tables() const override { return BuildTables(); }

  GpStatus Apply(ArgbImage& image, int) const override {
    BuildTables().Apply(image);
    return Ok;
  }

 protected:
  virtual ChannelTables BuildTables() const = 0;
};

// The effect a GDI+ effect GUID names, with parameters that change nothing; null for a GUID
// that names none.
std::unique_ptr<EffectAlgorithm> MakeEffect(const GUID& guid);

// What the table of live objects keeps for an effect handle.
struct Effect {
  std::unique_ptr<EffectAlgorithm> algorithm;
};

}  // namespace vantrel::platform::gdiplus
