#pragma once
// A base for the runtime's objects: reference counting, IDispatch over a table of members
// looked up by name ignoring ASCII case (the table is the class's type description, so a
// caller may resolve a name once per class), and OLE's leniency about the form of a call: a
// property may be read with a method call and a method called through a property get
// (the member is invoked in the form it is declared in); a put needs a writable property.
//
// Objects start with one reference, owned by whoever made them (see MakeObject). They live
// in a single-threaded apartment, so the count is a plain integer: an object and its
// references stay on the thread that made them. No C++ exception leaves Invoke or ReadValue:
// it becomes E_OUTOFMEMORY or E_FAIL. Every object also offers IValueReader, the shortcut for
// reading a value.
#include <span>
#include <string_view>
#include <utility>

#include "platform/automation/automation_types.h"
#include "platform/automation/com_ptr.h"
#include "platform/automation/value_reader.h"

namespace vantrel::platform {

inline constexpr HRESULT DISP_E_NONAMEDARGS = static_cast<HRESULT>(0x80020007);

enum class MemberForm : std::uint8_t { Method, ReadOnlyProperty, Property };

struct Member {
  std::u16string_view name;
  DISPID id;
  MemberForm form;
};

// A class's members and its type description. Each class declares one with static storage
// and answers it from Members() for every object; its reference count is a formality.
class MemberTable final : public ITypeInfo {
 public:
  constexpr explicit MemberTable(std::span<const Member> members) : members_(members) {}

  std::span<const Member> Entries() const { return members_; }
  const Member* Find(DISPID id) const;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetIDsOfNames(const LPOLESTR* names, UINT count, DISPID* ids) override;

 private:
  std::span<const Member> members_;
};

// The arguments of one call, in call order (DISPPARAMS keeps them reversed).
class Arguments {
 public:
  explicit Arguments(const DISPPARAMS& params) : params_(params) {}
  UINT Count() const { return params_.cArgs; }
  const VARIANT& operator[](UINT index) const { return params_.rgvarg[params_.cArgs - 1 - index]; }

  HRESULT ReadInt(UINT index, std::int32_t& value) const {
    // An index mostly comes as an integer or a whole double: answered here, inline.
    const VARIANT& argument = (*this)[index];
    if (argument.vt == VT_I4) return value = argument.lVal, S_OK;
    if (argument.vt == VT_R8 && argument.dblVal >= -2147483648.0 &&
        argument.dblVal <= 2147483647.0 &&
        static_cast<double>(static_cast<std::int32_t>(argument.dblVal)) == argument.dblVal)
      return value = static_cast<std::int32_t>(argument.dblVal), S_OK;
    return ReadIntCoerced(index, value);
  }
  HRESULT ReadBool(UINT index, bool& value) const;
  // A text argument is viewed in place when it is a string already; any other value is
  // coerced into holder, which then keeps the characters alive.
  HRESULT ReadText(UINT index, VARIANT& holder, std::u16string_view& text) const;

 private:
  HRESULT ReadIntCoerced(UINT index, std::int32_t& value) const;

  const DISPPARAMS& params_;
};

// Result setters; each expects an empty result.
void SetBool(VARIANT& result, bool value);
void SetInt(VARIANT& result, std::int32_t value);
HRESULT SetText(VARIANT& result, std::u16string_view text);
void SetObject(VARIANT& result, ComPtr<IDispatch> object);

class DispatchObject : public IDispatch {
 public:
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID iid, const LPOLESTR* names, UINT count, LCID lcid,
                        DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;
  // What IValueReader::ReadValue and ReadTexts answer for this object.
  HRESULT ReadValue(DISPID id, const VARIANT* argument, VARIANT& result, LentText* lent);
  std::size_t ReadTexts(DISPID id, std::span<LentText> texts);

 protected:
  enum class Action { Get, Put, Call };

  DispatchObject() = default;
  // A part of another object (a sub-collection it hands out): its references are the
  // owner's, and it lives exactly as long as the owner does.
  explicit DispatchObject(DispatchObject& lifetimeOwner) : owner_(&lifetimeOwner) {}
  virtual ~DispatchObject() = default;

  // True when the one reference left is the caller's: nobody else can observe a change.
  bool HasSingleReference() const { return owner_ == nullptr && references_ == 1; }

  virtual const MemberTable& Members() const = 0;
  // For Put the new value is the last argument. result is empty on entry.
  virtual HRESULT InvokeMember(DISPID id, Action action, const Arguments& arguments,
                               VARIANT& result) = 0;
  // A property read that may lend a text answer (see IValueReader) when lent is not null;
  // what it answers otherwise must be what InvokeMember answers for Get.
  virtual HRESULT ReadMember(DISPID id, const Arguments& arguments, VARIANT& result,
                             LentText* lent) {
    (void)lent;
    return InvokeMember(id, Action::Get, arguments, result);
  }
  // IValueReader::ReadTexts, with texts all not given on entry. This one reads index by index
  // through ReadValue; an object whose texts are at hand lends them at once.
  virtual std::size_t ReadMemberTexts(DISPID id, std::span<LentText> texts);

 private:
  // The object's IValueReader: a second face that shares its identity and references (kept
  // apart so that the object converts to IUnknown only one way).
  class Reader final : public IValueReader {
   public:
    explicit Reader(DispatchObject& object) : object_(object) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
      return object_.QueryInterface(iid, object);
    }
    ULONG AddRef() override { return object_.AddRef(); }
    ULONG Release() override { return object_.Release(); }
    HRESULT ReadValue(DISPID id, const VARIANT* argument, VARIANT& result,
                      LentText* lent) override {
      return object_.ReadValue(id, argument, result, lent);
    }
    std::size_t ReadTexts(DISPID id, std::span<LentText> texts) override {
      return object_.ReadTexts(id, texts);
    }

   private:
    DispatchObject& object_;
  };

  ULONG references_ = 1;
  DispatchObject* owner_ = nullptr;
  Reader reader_{*this};
};

template <typename T, typename... Args>
ComPtr<T> MakeObject(Args&&... args) {
  return ComPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}

}  // namespace vantrel::platform
