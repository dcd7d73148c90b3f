// The process's environment: variables, the user's login name, the program's
// directory.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Returns the value of an environment variable, the name compared without
// regard to case; empty when it is absent.
std::string GetEnv(std::string_view name);

// Returns the login name of the user running the program; empty when it
// cannot be had.
std::string LoginName();

// Returns the directory of the program file, symbolic links resolved, without
// a trailing "/" (except for the root).  Empty when it cannot be had.
std::string ProgramDir();

// The folder of the user's settings: $XDG_CONFIG_HOME (when absolute) or
// ~/.config here, the roaming application data folder (%APPDATA%) on
// Windows.
std::string UserConfigFolder();

// The folder of the user's own data files: $XDG_DATA_HOME (when absolute)
// or ~/.local/share here, %APPDATA% on Windows.
std::string UserDataFolder();

// The name ending the toolkit gives a settings file of the INI kind on this
// system, so that the program's settings are where its windows keep them.
#ifdef _WIN32
inline constexpr const char* kSettingsFileSuffix = ".ini";
#else
inline constexpr const char* kSettingsFileSuffix = ".conf";
#endif

// The current working directory; empty when it cannot be had.
std::string CurrentDirectory();

// The user's short date format (the locale's of LC_TIME), as the mail
// store's date formatter reads it: d, dd, M, MM, yy, yyyy and other
// characters as they are.  A format that names months or weekdays in words,
// and the C locale's, give "M/d/yyyy".
std::string ShortDateFormat();

}  // namespace platform
