/*
 * Builds the preferences used before anything is loaded, and parses and formats the stored values
 * they are saved as. DefaultPreferences takes the Mail Directory from KVMAIL or the current
 * directory. It takes the dictionary folder from DASHDECK, or else from
 * DefaultUserDictionaryFolder, which relies on IsInstalledCopy. ReadPlacement reads its four items
 * through ListNumber, ListItem and ToIntOrZero and then fits them to the screen. ParseStoredNumber
 * and ToIntOrZero share WholeNumber.
 */
#include "shell/Preferences.h"

#include <charconv>

#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "shell/SettingsKeys.h"

namespace shell {
namespace {

// A directory named by an environment variable, when it exists.
std::string ExistingDirectoryFromEnvironment(const char* name) {
  const std::string dir = platform::GetEnv(name);
  platform::FileInfo info;
  // The result is empty when the variable is unset or empty, when the stat fails, or when the name
  // is not a directory; that empty result makes the caller fall back.
  return !dir.empty() && platform::StatFilePatiently(dir, info) == 0 && info.isDirectory ? dir : std::string();
}

// A selected element gets the system highlight colours and grid positions 15 and 6. An unselected
// one keeps the struct's defaults: window text on window, positions 0 and 15.
ColourElement Element(const char* name, bool selected) {
  ColourElement e;
  e.name = name;
  if (selected) {
    e.textColour = kSystemHighlightText;
    e.backgroundColour = kSystemHighlight;
    e.textGridPosition = 15;
    e.backgroundGridPosition = 6;
  }
  return e;
}

// The current value is the default text, so a missing item keeps it. A present item that is no
// whole decimal number, such as "abc", becomes 0 and does not keep the current value.
int ListNumber(std::string_view list, int n, int current) {
  return ToIntOrZero(ListItem(list, n, std::to_string(current)));
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The whole text as an integer in `base` (a sign allowed in base 10).
bool WholeNumber(std::string_view text, int base, int& value) {
  if (text.empty()) return false;
  if (base == 10) {
    const char* first = text.data() + (text.front() == '+' ? 1 : 0);
    int number = 0;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), number, 10);
    if (error != std::errc{} || end != text.data() + text.size() || first == end) return false;
    value = number;
    return true;
  }
  unsigned number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  if (error != std::errc{} || end != text.data() + text.size()) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

bool IsInstalledCopy(const std::string& programDir) {
  // The name first: a copy anywhere else costs no look at the disk.
  std::string_view dir = programDir;
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  // For example, "/usr/lib/kvmail/" trims to "/usr/lib/kvmail", giving the prefix "/usr" and the
  // folder "/usr/bin". "/lib/kvmail" leaves an empty prefix, which becomes "/", so the folder is
  // "/bin".
  constexpr std::string_view kInstalledFolder = "/lib/kvmail";
  if (dir.size() < kInstalledFolder.size() || dir.substr(dir.size() - kInstalledFolder.size()) != kInstalledFolder)
    return false;
  std::string prefix(dir.substr(0, dir.size() - kInstalledFolder.size()));
  if (prefix.empty()) prefix = "/";
  const std::string bin = platform::JoinPath(prefix, "bin");
  // A command counts only when the file in bin and the file in programDir have the same device and
  // inode. If either stat fails for both commands, the copy is not installed.
  for (const char* command : {"kvmail", "kvmailctl"}) {
    platform::FileInfo linked, program;
    if (platform::StatFile(platform::JoinPath(bin, command), linked) == 0 &&
        platform::StatFile(platform::JoinPath(programDir, command), program) == 0 && linked.device == program.device &&
        linked.inode == program.inode)
      return true;
  }
  return false;
}

std::string DefaultUserDictionaryFolder(const std::string& programDir) {
  // Only a copy that is not installed and sits in a folder this user can write to keeps the
  // dictionary beside itself. Any other copy gets the per-user folder, which is made here.
  if (!IsInstalledCopy(programDir) && platform::CanWriteInto(programDir)) return programDir;
  const std::string folder =
      platform::JoinPath(platform::JoinPath(platform::UserDataFolder(), keys::kOrganization), keys::kApplication);
  platform::MakeDirectories(folder);
  return folder;
}

Preferences DefaultPreferences() {
  Preferences prefs;
  prefs.programDir = platform::ProgramDir();
  // KVMAIL, else the current directory.  A KVMAIL that names no directory
  // (mistyped, or a share not mounted) stays the Mail Directory, so that it
  // is shown as not reachable, and nothing is put into whatever directory
  // the program happened to start in.
  prefs.mailDir = platform::GetEnv("KVMAIL");
  if (prefs.mailDir.empty()) prefs.mailDir = platform::CurrentDirectory();
  prefs.userDictionaryPath = ExistingDirectoryFromEnvironment("DASHDECK");
  // DefaultUserDictionaryFolder reads programDir, so programDir must be set before this line.
  if (prefs.userDictionaryPath.empty()) prefs.userDictionaryPath = DefaultUserDictionaryFolder(prefs.programDir);
  // The order must match ColourElementIndex: normal then selected, for In Box, Viewer and Editor.
  // So colours[kViewerSelectedText] is the fourth element.
  prefs.colours = {Element("In Box Normal Text", false),  Element("In Box Selected Text", true),
                   Element("Viewer Normal Text", false),  Element("Viewer Selected Text", true),
                   Element("Editor Normal Text", false),  Element("Editor Selected Text", true)};
  return prefs;
}

// Only spaces are dropped: "In Box Normal Text" gives "InBoxNormalText", and a tab would stay.
std::string ColourElementKey(const ColourElement& element) {
  std::string key;
  for (char c : element.name)
    if (c != ' ') key += c;
  return key;
}

Placement ReadPlacement(std::string_view stored, Placement p, const Placement& screen) {
  p.left = ListNumber(stored, 1, p.left);
  p.top = ListNumber(stored, 2, p.top);
  p.width = ListNumber(stored, 3, p.width);
  p.height = ListNumber(stored, 4, p.height);
  // With a screen 1024 wide, a left of 1000 is above 994 and becomes 0. A screen of size 0 sends
  // any left or top above -30 to 0. It leaves the size alone, because the size checks below need a
  // positive screen dimension.
  if (p.left > screen.width - 30) p.left = 0;
  if (p.top > screen.height - 30) p.top = 0;
  // The window opens on the screen: never larger than it, its title bar
  // never above it, never all but 30 pixels to its left.
  if (screen.width > 0 && p.width > screen.width) p.width = screen.width;
  if (screen.height > 0 && p.height > screen.height) p.height = screen.height;
  if (p.top < 0) p.top = 0;
  // This runs after the width is fitted to the screen. A left of -500 with a width of 400 ends at
  // -100, which is under 30, so left becomes 0. A left of -300 ends at 100 and stays.
  if (p.left + p.width < 30) p.left = 0;
  return p;
}

std::string PlacementText(const Placement& p) {
  const int values[] = {p.left, p.top, p.width, p.height};
  // The order left, top, width, height is the order in which ReadPlacement reads items 1 to 4.
  return JoinNumbers(values, 4);
}

std::string JoinNumbers(const int* values, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if (i) text += ',';
    text += std::to_string(values[i]);
  }
  return text;
}

std::string ListItem(std::string_view list, int n, std::string_view defaultValue) {
  std::string result;
  int counter = 0;
  bool inQuotes = false, inItem = false;
  for (const char c : list) {
    // Scanning stops once item n is behind it.
    if (counter > n) break;
    if (c == '"') {
      // Quotes only toggle grouping and are dropped, and an empty pair starts no item. For `10, 20
      // "a b"` with n 3, item 3 is `a b`. An n of 0 or less never matches, so the default is
      // returned.
      inQuotes = !inQuotes;
    } else if (!inQuotes && (c == ' ' || c == ',')) {
      inItem = false;
    } else {
      if (!inItem) ++counter;
      inItem = true;
      if (counter == n) result += c;
    }
  }
  return result.empty() ? std::string(defaultValue) : result;
}

// Spaces are removed wherever they stand, so "1 2" reads as 12. A tab, or a value beyond int that
// from_chars reports as out of range, gives 0.
int ToIntOrZero(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  int value = 0;
  return WholeNumber(digits, 10, value) ? value : 0;
}

bool ParseStoredNumber(std::string_view text, int& value) {
  const std::string_view trimmed = Trimmed(text);
  // "0x" alone has size 2, so it goes to base 10 and fails on the 'x'. Only spaces and tabs are
  // trimmed. "0xFFFFFFFF" yields a negative int, and "0x-1" fails.
  if (trimmed.size() > 2 && trimmed[0] == '0' && (trimmed[1] == 'x' || trimmed[1] == 'X'))
    return WholeNumber(trimmed.substr(2), 16, value);
  return WholeNumber(trimmed, 10, value);
}

}  // namespace shell
