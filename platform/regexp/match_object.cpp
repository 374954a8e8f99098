/*
 * Answers one match's members from the shared match set, picked by match_. SubMatches is an
 * embedded object handed out on each request. ReadMember lends Value's text from the set instead
 * of copying it.
 */
#include "platform/regexp/match_object.h"

namespace vantrel::platform {
namespace {

enum : DISPID { kValue = DISPID_VALUE, kFirstIndex = 10001, kLength = 10002, kSubMatches = 10003 };

constexpr Member kMembers[] = {
    {u"Value", kValue, MemberForm::ReadOnlyProperty},
    {u"FirstIndex", kFirstIndex, MemberForm::ReadOnlyProperty},
    {u"Length", kLength, MemberForm::ReadOnlyProperty},
    {u"SubMatches", kSubMatches, MemberForm::ReadOnlyProperty},
};
const MemberTable kTable{kMembers};

}  // namespace

const MemberTable& MatchObject::Members() const { return kTable; }

HRESULT MatchObject::InvokeMember(DISPID id, Action, const Arguments& arguments, VARIANT& result) {
  // All four members are read-only properties, so any argument is refused.
  if (arguments.Count() != 0) return DISP_E_BADPARAMCOUNT;
  const MatchSet& matches = *matches_;
  switch (id) {
    case kValue:
      return SetText(result, matches.Text(match_));
    case kFirstIndex:
      SetInt(result, matches.Start(match_));
      return S_OK;
    case kLength:
      // The length comes from the span, for example end 9 minus start 4 gives 5.
      SetInt(result, matches.End(match_) - matches.Start(match_));
      return S_OK;
    case kSubMatches:
      SetObject(result, ComPtr<IDispatch>::Share(&subMatches_));
      return S_OK;
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

HRESULT MatchObject::ReadMember(DISPID id, const Arguments& arguments, VARIANT& result,
                                LentText* lent) {
  // Other members, or a caller with no lent slot, take the copying path.
  if (id != kValue || lent == nullptr || arguments.Count() != 0)
    return InvokeMember(id, Action::Get, arguments, result);
  *lent = LentText{matches_->Text(match_), true};
  return S_OK;
}

}  // namespace vantrel::platform
