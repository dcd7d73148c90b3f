/*
 * Answers the same environment questions through Win32. Each value is fetched as UTF-16, with a
 * size query followed by a read, and is narrowed with Narrow. The settings folder and the data
 * folder are both the roaming application data folder, and the short date pattern is the user
 * locale's own, kept only when it is numeric.
 */
#include "platform/Win32_win.h"

#include <knownfolders.h>
#include <shlobj.h>


#include "platform/Environment.h"
#include "platform/Wide_win.h"

namespace platform {

std::string GetEnv(std::string_view name) {
  // Windows compares the names of variables without regard to case itself.
  const std::wstring wide = Wide(name);
  // This size includes the terminating null, while the second call returns the length without it.
  const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD got = GetEnvironmentVariableW(wide.c_str(), value.data(), size);
  // got >= size means the value grew between the two calls; the result is then empty.
  if (got == 0 || got >= size) return {};
  value.resize(got);
  return Narrow(value);
}

std::string LoginName() {
  wchar_t name[257];
  DWORD size = static_cast<DWORD>(std::size(name));
  if (!GetUserNameW(name, &size) || size == 0) return {};
  // On success, size counts the terminating null, which is dropped here.
  return Narrow(std::wstring_view(name, size - 1));
}

std::string ProgramDir() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // n equal to the buffer size means the path was truncated, so the buffer doubles and the call
    // repeats.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  // "C:\" keeps its backslash, as "/" does.
  return Narrow(path.substr(0, slash == 2 && path[1] == L':' ? 3 : slash));
}

namespace {

std::string KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) folder = Narrow(path);
  // The returned string is freed whether or not the call succeeded; freeing null does nothing.
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::string UserConfigFolder() { return KnownFolder(FOLDERID_RoamingAppData); }

std::string UserDataFolder() { return KnownFolder(FOLDERID_RoamingAppData); }

std::string CurrentDirectory() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring path(size, L'\0');
  const DWORD got = GetCurrentDirectoryW(size, path.data());
  if (got == 0 || got >= size) return {};
  path.resize(got);
  return Narrow(path);
}

std::string ShortDateFormat() {
  constexpr const char* kNumericDefault = "M/d/yyyy";
  wchar_t format[80] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SSHORTDATE, format, static_cast<int>(std::size(format))) == 0)
    return kNumericDefault;
  // Windows' own pattern is the one the store's formatter reads; one that
  // names months or weekdays in words, or an era, gives the default.
  const std::string out = Narrow(format);
  bool quoted = false;
  for (size_t i = 0; i < out.size(); ++i) {
    // Quotes toggle literal text, and letters inside it are not pattern codes.
    if (out[i] == '\'') quoted = !quoted;
    if (quoted) continue;
    // "MMM" and "ddd" (and longer runs) name months and weekdays, and "g" an era: "dd-MMM-yy"
    // gives the default.
    if (out.compare(i, 3, "MMM") == 0 || out.compare(i, 3, "ddd") == 0 || out[i] == 'g') return kNumericDefault;
  }
  return out.empty() ? kNumericDefault : out;
}

}  // namespace platform
