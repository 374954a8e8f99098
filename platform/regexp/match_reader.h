#pragma once
// A shortcut past the match objects for callers in this process: the groups of any match of
// a collection that Execute answered, lent straight from the matches it keeps, without a
// match object, a groups object and a call per group. The collection offers it
// (QueryInterface with IID_IMatchReader); a caller that does not find it reads through
// Item(...).SubMatches.Item(...), which answers the same.
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/automation/automation_types.h"
#include "platform/automation/value_reader.h"

namespace vantrel::platform {

class IMatchReader : public IUnknown {
 public:
  // The texts of groups firstGroup, firstGroup + 1, ... (counted from 1) of match `match`
  // (counted from 0) until texts is full or the groups end, as SubMatches.Item lends them:
  // valid while the collection is held. Answers how many groups it read; 0 when there is no
  // such match or group (Item refuses the index). A group that took part in no match is
  // read but not given (Item answers VT_EMPTY), and so is every slot after the ones read.
  virtual std::size_t ReadGroups(std::size_t match, std::size_t firstGroup,
                                 std::span<LentText> texts) = 0;
  // The subject the matches were found in, which every lent text is a part of; lent alike.
  virtual std::u16string_view Subject() = 0;

 protected:
  ~IMatchReader() = default;
};

inline constexpr IID IID_IMatchReader{0x7b2e91c4, 0x3a6d, 0x4f08,
                                      {0xb5, 0x1c, 0x92, 0x4e, 0x0a, 0x67, 0xd3, 0x8f}};

}  // namespace vantrel::platform
