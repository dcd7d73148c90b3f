/*
 * Answers the environment questions on POSIX: variables from environ, the login name from the
 * password database, the program's folder through /proc/self/exe, and the XDG folders. It also
 * gives a short date pattern, translated from the LC_TIME locale's strftime date format into the
 * d/M/y pattern that FormatShortDate reads.
 */
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/Environment.h"
#include "platform/Path.h"
#include "platform/Text.h"

extern char** environ;

namespace platform {

std::string GetEnv(std::string_view name) {
  // An exact match is tried first; only then is environ scanned, and the first entry whose name
  // matches without regard to case wins.
  if (const char* exact = ::getenv(std::string(name).c_str())) return exact;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view pair = *entry;
    const size_t equals = pair.find('=');
    if (equals != std::string_view::npos && EqualsIgnoreCase(pair.substr(0, equals), name))
      return std::string(pair.substr(equals + 1));
  }
  return {};
}

std::string LoginName() {
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* result = nullptr;
  // Looks up the entry of the effective user; any failure, including a buffer too small for the
  // entry, gives an empty name.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
      result->pw_name != nullptr)
    return result->pw_name;
  return {};
}

std::string ProgramDir() {
  std::vector<char> buffer(4096);
  // readlink writes no terminating null, so n is used as the length; one byte of the buffer is
  // left spare.
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  std::string path(buffer.data(), static_cast<size_t>(n));
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  // A program in the root keeps "/" rather than an empty folder.
  return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

// An absolute $variable, else `fallback` under the home folder.
std::string XdgFolder(const char* variable, const char* fallback) {
  std::string base = GetEnv(variable);
  // A relative value is ignored as if it were unset, and the folder is then built under HOME.
  if (base.empty() || base.front() != '/') base = JoinPath(GetEnv("HOME"), fallback);
  return base;
}

}  // namespace

std::string UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  // A working folder longer than the buffer makes getcwd fail, and the result is then empty.
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  return buffer.data();
}

std::string ShortDateFormat() {
  constexpr const char* kNumericDefault = "M/d/yyyy";
  // The C locale, asked for or left as it is, needs no locale files read.
  std::string name;
  // The first variable that is set decides, in the order LC_ALL, LC_TIME, LANG; "C.UTF-8" counts
  // as the C locale by the prefix test below.
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    name = GetEnv(variable);
    if (!name.empty()) break;
  }
  if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return kNumericDefault;
  // The environment's LC_TIME, read without changing the program's locale.
  const locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return kNumericDefault;
  // The text is copied into format before freelocale, after which the pointer that nl_langinfo_l
  // returned is no longer valid.
  const std::string format = nl_langinfo_l(D_FMT, user);
  freelocale(user);
  if (format == "%m/%d/%y") return kNumericDefault;  // the C locale's
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%') {
      // A letter outside a conversion means words in the date, which a numeric pattern cannot
      // hold.
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return kNumericDefault;
      out += c;
      continue;
    }
    if (++i >= format.size()) return kNumericDefault;
    char spec = format[i];
    if (spec == 'E' || spec == 'O') {  // alternative forms: the plain one
      if (++i >= format.size()) return kNumericDefault;
      spec = format[i];
    }
    // Each conversion maps to its pattern run: "%d.%m.%Y" becomes "dd.MM.yyyy", and "%e", a
    // space-padded day, becomes the unpadded "d".
    switch (spec) {
      case 'd': out += "dd"; break;
      case 'e': out += "d"; break;
      case 'm': out += "MM"; break;
      case 'y': out += "yy"; break;
      case 'Y': out += "yyyy"; break;
      case 'D': out += "MM/dd/yy"; break;
      case 'F': out += "yyyy-MM-dd"; break;
      // "%%" gives a bare "%", which FormatShortDate copies as literal text.
      case '%': out += '%'; break;
      default: return kNumericDefault;  // names of months or days, or eras
    }
  }
  return out.empty() ? kNumericDefault : out;
}

}  // namespace platform
