// This machine and this process as the copies of the program name them in
// the OWNER of a lock directory.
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

// This process's id, as the OWNER gives it.
inline long ThisProcessForLocks() {
#ifdef _WIN32
  return static_cast<long>(GetCurrentProcessId());
#else
  return static_cast<long>(getpid());
#endif
}

}  // namespace testing_support
