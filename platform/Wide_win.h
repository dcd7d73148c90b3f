// Text at the boundary of the Windows API, which speaks UTF-16.  Inside the
// program, names and paths on Windows are UTF-8, as on every other system;
// the conversions are Text.h's (a malformed UTF-8 sequence and an unpaired
// surrogate become U+FFFD).  Private to platform/.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "platform/Text.h"

namespace platform {

static_assert(sizeof(wchar_t) == 2, "Windows' wchar_t is one UTF-16 unit");

inline std::wstring Wide(std::string_view utf8) {
  const std::string units = Utf8ToUtf16(utf8, /*bigEndian=*/false);
  std::wstring out(units.size() / 2, L'\0');
  std::memcpy(out.data(), units.data(), units.size());
  return out;
}

inline std::string Narrow(std::wstring_view utf16) {
  return Utf16ToUtf8(std::string_view(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2),
                     /*bigEndian=*/false);
}

}  // namespace platform
