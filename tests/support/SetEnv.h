// Setting the environment of the test process, on every system.
#pragma once

#include <cstdlib>
#include <string>

#ifdef _WIN32
// The process's own environment, which the program reads (the C runtime
// keeps a copy of its own).  Declared here rather than through
// <windows.h>, whose macros would rename the tests' own calls.
extern "C" __declspec(dllimport) int __stdcall SetEnvironmentVariableA(const char* name, const char* value);
#endif

namespace testing_support {

inline void SetEnv(const char* name, const std::string& value) {
#ifdef _WIN32
  // The C runtime's copy and the process's own, which the program reads.
  ::_putenv_s(name, value.c_str());
  SetEnvironmentVariableA(name, value.c_str());
#else
  ::setenv(name, value.c_str(), 1);
#endif
}

inline void UnsetEnv(const char* name) {
#ifdef _WIN32
  ::_putenv_s(name, "");  // an empty value removes the variable there
  SetEnvironmentVariableA(name, nullptr);
#else
  ::unsetenv(name);
#endif
}

}  // namespace testing_support
