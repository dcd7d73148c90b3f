// Dates and times written out as the system shows them: the date in the
// system's short date format (Environment.h's ShortDateFormat), the time on
// the 12-hour clock.  The message records, the file list and the printed
// page all write them this way.
#pragma once

#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace platform {

// The date in `shortDateFormat`, a pattern of "d", "dd", "M", "MM", "yy",
// "yyyy" and literal text (in single quotes, or any other character):
// "12/7/2026" with "M/d/yyyy".
std::string FormatShortDate(const LocalTime& time, std::string_view shortDateFormat);
// The hour of the 12-hour clock and two digits of minutes: "2:15".
std::string FormatShortTime(const LocalTime& time);
// The time with seconds on the 12-hour clock: "2:15:07 PM".
std::string FormatLongTime(const LocalTime& time);

}  // namespace platform
