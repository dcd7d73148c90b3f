/*
 * Reads the stored Mail Directory straight from the settings file, without the toolkit.
 * ReadStoredMailDir reads the file at SettingsFilePath and takes the raw Mail Directory value from
 * it through the profile parser. UnescapeStoredValue then undoes the file's quoting.
 * StartingMailDir and StoredMailDirOnly::Load both build on it: the first falls back to the
 * defaults, and the second leaves prefs as they are when nothing is stored.
 */
#include "shell/SettingsFile.h"

#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/ProfileFile.h"
#include "shell/SettingsKeys.h"

namespace shell {

std::string SettingsFilePath() {
  return platform::JoinPath(platform::JoinPath(platform::UserConfigFolder(), keys::kOrganization),
                            std::string(keys::kApplication) + platform::kSettingsFileSuffix);
}

std::string UnescapeStoredValue(std::string_view written) {
  std::string value;
  bool quoted = false;
  for (size_t i = 0; i < written.size(); ++i) {
    const char c = written[i];
    // Each double quote is dropped wherever it stands. A backslash that is the last character has
    // nothing to escape and goes to the else branch, where it is kept.
    if (c == '"') {
      quoted = !quoted;
    } else if (c == '\\' && i + 1 < written.size()) {
      const char e = written[++i];
      switch (e) {
        case 'a': value += '\a'; break;
        case 'b': value += '\b'; break;
        case 'f': value += '\f'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case 'v': value += '\v'; break;
        case '0': value += '\0'; break;
        default: value += e; break;  // \\, \", \', \? and any other
      }
    } else {
      value += c;
    }
  }
  // Only a leading "@@" loses one '@': "@@x" gives "@x", and "@x" is kept whole.
  if (value.rfind("@@", 0) == 0) value.erase(0, 1);
  return value;
}

std::optional<std::string> ReadStoredMailDir() {
  std::string bytes;
  if (platform::ReadWholeFile(SettingsFilePath(), bytes) != 0) return std::nullopt;
  // The file's own quoting is undone here, not by the profile reader.
  const std::optional<std::string> raw = platform::Profile::Parse(bytes).RawValue(keys::kMail, keys::kMailDir);
  if (!raw) return std::nullopt;
  return UnescapeStoredValue(*raw);
}

std::string StartingMailDir() {
  if (std::optional<std::string> stored = ReadStoredMailDir()) return *std::move(stored);
  // Building the whole defaults also looks up DASHDECK and may make the dictionary folder,
  // although only mailDir is used here.
  return DefaultPreferences().mailDir;
}

void StoredMailDirOnly::Load(Preferences& prefs, MainWindowLayout&, mailstore::UserInteraction&) {
  if (const std::optional<std::string> mailDir = ReadStoredMailDir()) prefs.mailDir = *mailDir;
}

}  // namespace shell
