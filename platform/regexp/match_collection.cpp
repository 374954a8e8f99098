/*
 * Answers Execute's "Count" and "Item" through the member table, and gives out the collection's
 * IMatchReader face from QueryInterface. Item keeps the last match object it made. Asking for the
 * same index again returns that object. Asking for another index retargets it when only the
 * collection holds it, and otherwise makes a new one. ReadGroups reads group spans straight from
 * the shared match set, without making any match object.
 */
#include "platform/regexp/match_collection.h"

#include <algorithm>
#include <cstring>

namespace vantrel::platform {
namespace {

enum : DISPID { kItem = DISPID_VALUE, kCount = 1 };

constexpr Member kMembers[] = {
    {u"Item", kItem, MemberForm::ReadOnlyProperty},
    {u"Count", kCount, MemberForm::ReadOnlyProperty},
};
const MemberTable kTable{kMembers};

}  // namespace

const MemberTable& MatchCollection::Members() const { return kTable; }

HRESULT MatchCollection::QueryInterface(REFIID iid, void** object) {
  if (object != nullptr && std::memcmp(&iid, &IID_IMatchReader, sizeof(IID)) == 0) {
    *object = static_cast<IMatchReader*>(&groupReader_);
    // The reader has no count of its own, so the collection's reference stands for it.
    AddRef();
    return S_OK;
  }
  return DispatchObject::QueryInterface(iid, object);
}

HRESULT MatchCollection::InvokeMember(DISPID id, Action, const Arguments& arguments,
                                      VARIANT& result) {
  const std::size_t count = matches_->MatchCount();
  if (id == kCount) {
    if (arguments.Count() != 0) return DISP_E_BADPARAMCOUNT;
    SetInt(result, static_cast<std::int32_t>(count));
    return S_OK;
  }
  if (arguments.Count() != 1) return DISP_E_BADPARAMCOUNT;
  std::int32_t index = 0;
  if (const HRESULT hr = arguments.ReadInt(0, index); FAILED(hr)) return hr;
  if (index < 0 || static_cast<std::size_t>(index) >= count) return DISP_E_BADINDEX;
  const auto match = static_cast<std::size_t>(index);
  if (!last_ || lastIndex_ != match) {
    // A caller still holding the old object keeps its index, because Retarget refuses when the
    // object is shared.
    if (!last_ || !last_->Retarget(match)) last_ = MakeObject<MatchObject>(matches_, match);
    lastIndex_ = match;
  }
  SetObject(result, ComPtr<IDispatch>::Share(last_.Get()));
  return S_OK;
}

// Item and SubMatches.Item take 32-bit indices: a match or group beyond them is refused there.
std::size_t MatchCollection::GroupReader::ReadGroups(std::size_t match, std::size_t firstGroup,
                                                     std::span<LentText> texts) {
  const MatchSet& matches = *collection_.matches_;
  constexpr std::size_t kIndexLimit = 0x80000000u;
  std::size_t read = 0;
  // Groups count from 1, so firstGroup 0 reads nothing. With groupCount 3, firstGroup 2 and five
  // slots, read is min(5, 3 - 2 + 1) = 2.
  if (match < matches.MatchCount() && match < kIndexLimit && firstGroup != 0 &&
      firstGroup <= matches.groupCount && firstGroup <= kIndexLimit)
    read = std::min<std::size_t>(texts.size(), matches.groupCount - firstGroup + 1);
  const char16_t* subject = matches.subject.data();
  // The groups' start/end pairs stand side by side.
  const std::int32_t* span =
      read == 0 ? nullptr : matches.spans.data() + 2 * (match * matches.PairsPerMatch() + firstGroup);
  for (std::size_t k = 0; k < read; ++k, span += 2) {
    LentText& text = texts[k];
    const std::int32_t start = span[0];
    if (start == MatchSet::kUnset) {
      text = LentText{};
    } else {
      text.text = {subject + start, static_cast<std::size_t>(span[1] - start)};
      text.given = true;
    }
  }
  // Slots past the ones read are cleared to not given.
  std::fill(texts.begin() + read, texts.end(), LentText{});
  return read;
}

}  // namespace vantrel::platform
