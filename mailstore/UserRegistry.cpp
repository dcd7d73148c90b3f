/*
 * Reads the user registry and the mailbox passwords and lists the mailboxes. MASTER.INI is looked
 * for first in the Mail Directory and then beside the program, and the mailbox ini file is looked
 * for in the Mail Directory through TMail::FindName. When there is no registry, the user list
 * comes from the mailbox files in the Mail Directory. Names become mailbox keys through
 * MailboxKey. Passwords are stored scrambled and unscrambled byte by byte according to their
 * position.
 */
#include "mailstore/UserRegistry.h"

#include "mailstore/IoErrorText.h"
#include "mailstore/TMail.h"
#include "platform/ErrorCode.h"
#include "platform/Files.h"
#include "platform/ProfileFile.h"
#include "platform/Text.h"

namespace mailstore {
namespace {

// The default that tells an absent key from one with an empty value, as the
// registry's readers have always done; a key holding exactly this text
// therefore counts as absent.
constexpr const char* kAbsentUser = "@#$!$%%@*&#";

std::string MailboxIniPath(const TMail& mail) { return mail.FindName(kMailboxIniName).path; }

// MASTER.INI: in the Mail Directory, else beside the program; code 2 when
// in neither, another code when a look failed (a registry that may exist).
platform::FoundName FindMasterIni(const TMail& mail) {
  platform::FoundName inMailDir = mail.FindName(kMasterIniName);
  if (inMailDir.code != platform::kFileNotFound) return inMailDir;
  platform::FoundName besideProgram = platform::FindName(mail.ProgramDir(), kMasterIniName);
  // A missing program directory counts as a missing file, so callers treat it as no registry at
  // all.
  if (besideProgram.code == platform::kPathNotFound) besideProgram.code = platform::kFileNotFound;
  return besideProgram;
}

}  // namespace

std::string MasterIniPath(const TMail& mail) { return FindMasterIni(mail).path; }

// A look that failed counts as a registry being present, so the readers go on to try it and report
// their code.
bool HasUserRegistry(const TMail& mail) { return FindMasterIni(mail).code != platform::kFileNotFound; }

bool IsKnownUser(const TMail& mail, std::string_view name, int* code) {
  // Without a registry every name is a user; a registry that cannot be
  // read knows nobody.
  if (code) *code = platform::kOk;
  const platform::FoundName master = FindMasterIni(mail);
  if (master.code == platform::kFileNotFound) return true;
  // Any stored value other than the sentinel, even an empty one, makes the name a known user.
  return platform::ReadProfileString(master.path, kUsersSection, name, kAbsentUser, code) != kAbsentUser;
}

std::vector<std::string> ReadUserNames(const TMail& mail, int* code) {
  return platform::ReadProfileKeys(MasterIniPath(mail), kUsersSection, code);
}

std::string RegistryProblemText(int code) {
  return std::string(kMasterIniName) + " cannot be read.\r\r" + IoErrorText(code);
}

std::vector<std::string> ListMailboxNames(const TMail& mail, int& code) {
  std::vector<platform::FileInfo> entries;
  // Only the entries ending in the mailbox extension are listed; a folder with that extension is
  // skipped below.
  code = platform::FindFiles(mail.MailDir(), std::string("*") + kMailboxExtension, entries);
  std::vector<std::string> names;
  for (const platform::FileInfo& entry : entries) {
    if (entry.isDirectory) continue;
    const std::string name = platform::StoredName(entry.name);
    const size_t dot = name.find_last_of('.');
    // The list keeps the name before the last dot, so "SMITH.LST" gives "SMITH"; a name without a
    // dot is kept whole.
    names.push_back(dot == std::string::npos ? name : name.substr(0, dot));
  }
  return names;
}

std::string MailboxKey(std::string_view name) {
  std::string key;
  for (char c : name)
    if (c != ' ') key += c;
  // Spaces are dropped before the key is cut to kMailboxKeyRoom, so "Ann Lee" gives the key
  // "AnnLee".
  if (key.size() > kMailboxKeyRoom) key.resize(kMailboxKeyRoom);
  return key;
}

std::vector<std::string> UserList::Shown() const {
  // Registry names are shown as written, while names taken from mailbox files are shown in
  // capitals.
  if (fromRegistry) return names;
  std::vector<std::string> shown;
  for (const std::string& name : names) shown.push_back(platform::UpperAnsi(name));
  return shown;
}

UserList ReadUserList(const TMail& mail) {
  UserList list;
  list.fromRegistry = HasUserRegistry(mail);
  if (list.fromRegistry) {
    list.names = ReadUserNames(mail, &list.code);
    if (list.code != platform::kOk) list.problem = kUserListError + RegistryProblemText(list.code);
    else if (list.names.empty()) list.problem = kUserListEmpty;
    return list;
  }
  list.names = ListMailboxNames(mail, list.code);
  if (list.code != platform::kOk) list.problem = kUserListError + IoErrorText(list.code);
  return list;
}

std::string ReplyAddress(const TMail& mail, std::string_view key) {
  // The first registry name whose key matches `key` in any case wins; a name with a space or comma
  // is quoted, for example "Ann Lee" becomes "\"Ann Lee\"". When no name matches, the key itself
  // is returned.
  for (const std::string& name : ReadUserNames(mail)) {
    if (!platform::EqualsIgnoreCase(MailboxKey(name), key)) continue;
    if (name.find_first_of(" ,") == std::string::npos) return name;
    return "\"" + name + "\"";
  }
  return std::string(key);
}

bool IsMailboxKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

std::string ReadUserPassword(const TMail& mail, std::string_view name, int* code) {
  int ignored = platform::kOk;
  // The caller's code is written through this reference when one is given, and a local otherwise.
  int& failure = code ? *code : ignored;
  failure = platform::kOk;
  const platform::FoundName ini = mail.FindName(kMailboxIniName);
  if (ini.code == platform::kFileNotFound) return {};  // nobody has a password
  if (ini.code != platform::kOk) {
    failure = ini.code;
    return {};
  }
  const std::string stored = platform::ReadProfileString(ini.path, kUsersSection, name, "", &failure);
  if (failure == platform::kFileNotFound) failure = platform::kOk;  // gone since the look: no password
  return failure == platform::kOk ? UnscramblePassword(stored) : std::string();
}

int WriteUserPassword(const TMail& mail, std::string_view password) {
  return platform::WriteProfileString(MailboxIniPath(mail), kUsersSection, mail.UserName(),
                                      ScramblePassword(password), platform::Links::kRefuse);
}

std::string ScramblePassword(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const int c = static_cast<unsigned char>(out[i]);
    // Each byte is doubled and its 1-based position is added, modulo 256, so 'A' (65) at the first
    // place becomes 131.
    out[i] = static_cast<char>((2 * c + static_cast<int>(i + 1)) % 256);
  }
  return out;
}

std::string UnscramblePassword(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const int e = static_cast<unsigned char>(out[i]);
    // This reverses the step above: (131 − 1) / 2 gives 65. A negative result wraps back into
    // 0..255.
    const int c = (e - static_cast<int>(i + 1)) / 2;  // truncates toward zero
    out[i] = static_cast<char>(((c % 256) + 256) % 256);
  }
  return out;
}

}  // namespace mailstore
