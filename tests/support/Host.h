// This machine as the copies of the program name it in the OWNER of a lock
// directory.
#pragma once

#include <string>

#ifdef _WIN32
#include "platform/Win32_win.h"
#include "platform/Wide_win.h"
#else
#include <unistd.h>
#endif

namespace testing_support {

inline std::string ThisHostForLocks() {
#ifdef _WIN32
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  GetComputerNameW(name, &size);
  return platform::Narrow(std::wstring_view(name, size));
#else
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return name;
#endif
}

}  // namespace testing_support
