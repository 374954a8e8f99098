/*
 * Answers Count and Item for the groups of one match, read from the shared MatchSet at match_.
 * Item's 0-based index becomes group number index + 1. ItemGroup checks the index and returns
 * S_FALSE for a group that took no part. InvokeMember and ReadMember both turn that S_FALSE into
 * success with the result left unset. ReadMember and ReadMemberTexts lend views into the
 * MatchSet's text instead of copying it.
 */
#include "platform/regexp/sub_matches.h"

#include <algorithm>

namespace vantrel::platform {
namespace {

enum : DISPID { kItem = DISPID_VALUE, kCount = 1 };

constexpr Member kMembers[] = {
    {u"Item", kItem, MemberForm::ReadOnlyProperty},
    {u"Count", kCount, MemberForm::ReadOnlyProperty},
};
const MemberTable kTable{kMembers};

}  // namespace

const MemberTable& SubMatches::Members() const { return kTable; }

HRESULT SubMatches::ItemGroup(const Arguments& arguments, std::size_t& group) const {
  if (arguments.Count() != 1) return DISP_E_BADPARAMCOUNT;
  std::int32_t index = 0;
  if (const HRESULT hr = arguments.ReadInt(0, index); FAILED(hr)) return hr;
  // With 2 groups, only indices 0 and 1 pass, naming groups 1 and 2; negative or larger indices
  // give DISP_E_BADINDEX.
  if (index < 0 || static_cast<std::uint32_t>(index) >= matches_.groupCount) return DISP_E_BADINDEX;
  group = static_cast<std::size_t>(index) + 1;
  return matches_.TookPart(match_, group) ? S_OK : S_FALSE;
}

HRESULT SubMatches::InvokeMember(DISPID id, Action, const Arguments& arguments, VARIANT& result) {
  if (id == kCount) {
    if (arguments.Count() != 0) return DISP_E_BADPARAMCOUNT;
    SetInt(result, static_cast<std::int32_t>(matches_.groupCount));
    return S_OK;
  }
  std::size_t group = 0;
  const HRESULT hr = ItemGroup(arguments, group);
  // Count needs no ItemGroup call, so every other DISPID reaching here is answered as Item.
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;  // a group that took no part stays VT_EMPTY
  return SetText(result, matches_.Text(match_, group));
}

HRESULT SubMatches::ReadMember(DISPID id, const Arguments& arguments, VARIANT& result,
                               LentText* lent) {
  // Other members, or a caller with nowhere to take a lent text, go through the copying path.
  if (id != kItem || lent == nullptr) return InvokeMember(id, Action::Get, arguments, result);
  std::size_t group = 0;
  const HRESULT hr = ItemGroup(arguments, group);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  *lent = LentText{matches_.Text(match_, group), true};
  return S_OK;
}

std::size_t SubMatches::ReadMemberTexts(DISPID id, std::span<LentText> texts) {
  if (id != kItem) return DispatchObject::ReadMemberTexts(id, texts);
  // Fills at most groupCount slots and returns that count. Slots for groups that took no part are
  // left as the caller set them.
  const std::size_t count = std::min<std::size_t>(texts.size(), matches_.groupCount);
  for (std::size_t k = 0; k < count; ++k) {
    // A group that took no part answers VT_EMPTY, which is no lent text.
    if (matches_.TookPart(match_, k + 1)) texts[k] = LentText{matches_.Text(match_, k + 1), true};
  }
  return count;
}

}  // namespace vantrel::platform
