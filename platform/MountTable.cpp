/*
 * Finds which file system holds a folder by reading a mountinfo text one line at a time. Fields
 * splits each line on blanks, Unescaped decodes its mount point, and Holds tests whether that
 * point contains the folder. The kind named after the "-" field is kept for the longest such
 * point, and a later entry of equal length replaces an earlier one.
 */
#include "platform/MountTable.h"

#include <cstddef>
#include <vector>

namespace platform {
namespace {

// A mount point as the table writes it: blanks, tabs, new lines and
// backslashes as three octal digits after a backslash.
std::string Unescaped(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // All three digits must be present (i + 3 < size), so a backslash near the end is copied as it
    // is.
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
        field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      // "\040" gives 0*64 + 4*8 + 0 = 32, a blank. The first digit is limited to 0-3 so the value
      // stays within a byte (at most 377, which is 255).
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// Splits on spaces only: a run of blanks gives no empty field, and a tab stays inside its field.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t at = 0;
  while (at < line.size()) {
    const size_t start = line.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    const size_t end = line.find(' ', start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    at = end;
  }
  return fields;
}

// Whether `point` is `folder` or a folder above it.
bool Holds(const std::string& point, std::string_view folder) {
  // The root holds every absolute folder. Any other point must be followed by a separator, so
  // "/home" holds "/home/a" but not "/homes".
  if (point == "/") return !folder.empty() && folder[0] == '/';
  return folder.substr(0, point.size()) == point && (folder.size() == point.size() || folder[point.size()] == '/');
}

}  // namespace

std::string MountKindOf(std::string_view mountinfo, std::string_view folder) {
  std::string kind;
  size_t longest = 0;
  bool found = false;
  while (!mountinfo.empty()) {
    const size_t eol = mountinfo.find('\n');
    const std::string_view line = mountinfo.substr(0, eol);
    mountinfo = eol == std::string_view::npos ? std::string_view() : mountinfo.substr(eol + 1);
    // id parent major:minor root point options [optional...] - kind source ...
    const std::vector<std::string_view> fields = Fields(line);
    // The optional fields begin at index 6, so the search for the lone "-" starts there. A line
    // without one, or with nothing after it, is skipped.
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (fields.size() < 5 || dash + 1 >= fields.size()) continue;
    const std::string point = Unescaped(fields[4]);
    // "<" rather than "<=" lets an entry of equal length that comes later win.
    if (!Holds(point, folder) || (found && point.size() < longest)) continue;
    longest = point.size();
    kind = std::string(fields[dash + 1]);
    found = true;
  }
  return kind;
}

}  // namespace platform
