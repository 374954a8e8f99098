#pragma once
// A shortcut past IDispatch::Invoke for callers in this process: reading a property (or a
// method called as one) with at most one argument, without building DISPPARAMS, and with a
// text answer lent rather than copied into a BSTR that the caller would free at once. The
// runtime's own objects offer it (QueryInterface with IID_IValueReader); a caller that does
// not find it makes the generic call, which answers the same.
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/automation/automation_types.h"

namespace vantrel::platform {

// A text answer the object keeps: valid until the object is released.
struct LentText {
  std::u16string_view text;
  bool given = false;
};

class IValueReader : public IUnknown {
 public:
  // Answers as Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, argument as the
  // only argument or none, &result) would, with the same status. When lent is not null and the
  // answer is a string, the object may instead set *lent and leave result VT_EMPTY.
  virtual HRESULT ReadValue(DISPID id, const VARIANT* argument, VARIANT& result,
                            LentText* lent) = 0;
  // An indexed property read for the indices 0, 1, ... in turn, as ReadValue with each index
  // (VT_I4) as the argument would answer, until an index is refused or texts is full; answers
  // how many were read. texts[k] holds the lent text where that answer is one and stays
  // not given otherwise (an answer that is no lent text, a refused index, no room): whoever
  // wants that one reads it on its own.
  virtual std::size_t ReadTexts(DISPID id, std::span<LentText> texts) = 0;

 protected:
  ~IValueReader() = default;
};

inline constexpr IID IID_IValueReader{0x5c1f3a2e, 0x8d47, 0x4b9a,
                                      {0x9e, 0x21, 0x6a, 0x0d, 0x3f, 0x58, 0xc4, 0x17}};

}  // namespace vantrel::platform
