/*
 * Writes LocalTime values as text. FormatShortDate walks a date pattern of d, M and y runs and
 * quoted literals, and the two time formatters write the 12-hour clock, all through AppendNumber's
 * zero padding.
 */
#include "platform/DateText.h"

namespace platform {
namespace {

// Pads with leading zeros up to width but never cuts: 7 at width 2 gives "07", and 2026 at width 2
// stays "2026".
void AppendNumber(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

}  // namespace

std::string FormatShortDate(const LocalTime& time, std::string_view shortDateFormat) {
  std::string out;
  for (size_t i = 0; i < shortDateFormat.size();) {
    const char c = shortDateFormat[i];
    if (c == '\'') {
      const size_t close = shortDateFormat.find('\'', i + 1);
      // An unclosed quote takes the rest of the pattern as literal text, because close == npos
      // passed as the length reaches the end.
      out += shortDateFormat.substr(i + 1, close == std::string_view::npos ? close : close - i - 1);
      i = close == std::string_view::npos ? shortDateFormat.size() : close + 1;
      continue;
    }
    size_t run = 1;
    while (i + run < shortDateFormat.size() && shortDateFormat[i + run] == c) ++run;
    // A run of one letter is one field: "dd" or "ddd" gives a padded day, "y" or "yy" the year's
    // last two digits, and three or more y the full year.
    switch (c) {
      case 'd': AppendNumber(out, time.day, run >= 2 ? 2 : 1); break;
      case 'M': AppendNumber(out, time.month, run >= 2 ? 2 : 1); break;
      case 'y':
        if (run <= 2) AppendNumber(out, time.year % 100, 2);
        else AppendNumber(out, time.year, 4);
        break;
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

std::string FormatShortTime(const LocalTime& time) {
  std::string out;
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  AppendNumber(out, time.hour % 12 == 0 ? 12 : time.hour % 12, 1);
  out += ':';
  AppendNumber(out, time.minute, 2);
  return out;
}

std::string FormatLongTime(const LocalTime& time) {
  std::string out = FormatShortTime(time);
  out += ':';
  AppendNumber(out, time.second, 2);
  // Hours 0 to 11 are AM.
  out += time.hour < 12 ? " AM" : " PM";
  return out;
}

}  // namespace platform
