#pragma once
// Text between the system (ANSI code page) and automation (UTF-16).
#include <string>
#include <string_view>

#include "platform/automation/automation_types.h"

namespace vantrel::script {

// True when every byte is ASCII: the text is then the same unit for unit in UTF-16.
bool IsAscii(std::string_view text);
std::u16string AnsiToWide(std::string_view text);
std::string WideToAnsi(std::u16string_view text);
// The same into out, whose storage is reused. Throws std::bad_alloc.
void WideToAnsi(std::u16string_view text, std::string& out);
// The UTF-16 form of text in a new BSTR (null when out of memory).
platform::BSTR AnsiToBstr(std::string_view text);
// The same for a text whose IsAscii answer the caller has already.
platform::BSTR AnsiToBstr(std::string_view text, bool ascii);

}  // namespace vantrel::script
