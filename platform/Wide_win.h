// Text at the boundary of the Windows API, which speaks UTF-16.  Inside the
// program, names and paths on Windows are UTF-8, as on every other system.
// Private to platform/.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8 to UTF-16; a byte that is not valid UTF-8 becomes U+FFFD.
std::wstring Wide(std::string_view utf8);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view utf16);

}  // namespace platform
