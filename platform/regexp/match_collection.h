#pragma once
// What Execute answers: "Count" and "Item" (0-based; the default member). Matches are kept
// as offsets; Item makes a match object on demand and hands the same one out again while
// the same index is asked for in a row (reusing it for the next index once released). It
// also offers IMatchReader, which lends any match's groups without a match object.
#include <memory>

#include "platform/automation/dispatch_object.h"
#include "platform/regexp/match_object.h"
#include "platform/regexp/match_reader.h"
#include "platform/regexp/match_set.h"

namespace vantrel::platform {

class MatchCollection final : public DispatchObject {
 public:
  explicit MatchCollection(std::shared_ptr<const MatchSet> matches)
      : matches_(std::move(matches)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override;

 protected:
  const MemberTable& Members() const override;
  HRESULT InvokeMember(DISPID id, Action action, const Arguments& arguments,
                       VARIANT& result) override;

 private:
  // The collection's IMatchReader: a second face sharing its identity and references.
  class GroupReader final : public IMatchReader {
   public:
    explicit GroupReader(MatchCollection& collection) : collection_(collection) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
      return collection_.QueryInterface(iid, object);
    }
    ULONG AddRef() override { return collection_.AddRef(); }
    ULONG Release() override { return collection_.Release(); }
    std::size_t ReadGroups(std::size_t match, std::size_t firstGroup,
                           std::span<LentText> texts) override;
    std::u16string_view Subject() override { return collection_.matches_->subject; }

   private:
    MatchCollection& collection_;
  };

  std::shared_ptr<const MatchSet> matches_;
  std::size_t lastIndex_ = 0;
  ComPtr<MatchObject> last_;
  GroupReader groupReader_{*this};
};

}  // namespace vantrel::platform
