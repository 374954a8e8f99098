#pragma once
// The groups of one match: "Count" and "Item" (0-based; the default member). A group that
// took part in no match gives VT_EMPTY. Part of its match object, whose lifetime it shares.

#include "platform/automation/dispatch_object.h"
#include "platform/regexp/match_set.h"

namespace vantrel::platform {

class SubMatches final : public DispatchObject {
 public:
  SubMatches(DispatchObject& match, const MatchSet& matches, std::size_t index)
      : DispatchObject(match), matches_(matches), match_(index) {}
  void Retarget(std::size_t index) { match_ = index; }

 protected:
  const MemberTable& Members() const override;
  HRESULT InvokeMember(DISPID id, Action action, const Arguments& arguments,
                       VARIANT& result) override;
  // A group's text is lent from the match set, which lives as long as this object.
  HRESULT ReadMember(DISPID id, const Arguments& arguments, VARIANT& result,
                     LentText* lent) override;
  // Every group's text at once, as ReadMember lends them one by one.
  std::size_t ReadMemberTexts(DISPID id, std::span<LentText> texts) override;

 private:
  // The group that Item's index names (1 for index 0); S_FALSE when it took no part.
  HRESULT ItemGroup(const Arguments& arguments, std::size_t& group) const;

  const MatchSet& matches_;
  std::size_t match_;
};

}  // namespace vantrel::platform
