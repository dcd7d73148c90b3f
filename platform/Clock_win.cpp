// The clock on Windows.  Local time comes from the system's time-zone
// functions, not the C runtime's localtime, which under mingw-w64 ignores
// the zone and gives UTC.
#include "platform/Win32_win.h"

#include "platform/Clock.h"

namespace platform {
namespace {

// 100-nanosecond intervals between 1601 (FILETIME's start) and 1970.
constexpr int64_t kEpochDifference = 116444736000000000LL;

// FILETIME counts 100-nanosecond intervals from 1601; subtracting the offset moves the count to
// 1970, and multiplying by 100 gives nanoseconds.
int64_t FileTimeToNs(const FILETIME& time) {
  ULARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return (static_cast<int64_t>(value.QuadPart) - kEpochDifference) * 100;
}

FILETIME NsToFileTime(int64_t ns) {
  ULARGE_INTEGER value;
  // The inverse of FileTimeToNs; the division truncates toward zero, so anything below 100
  // nanoseconds is dropped.
  value.QuadPart = static_cast<ULONGLONG>(ns / 100 + kEpochDifference);
  FILETIME time;
  time.dwLowDateTime = value.LowPart;
  time.dwHighDateTime = value.HighPart;
  return time;
}

class WindowsClock final : public Clock {
 public:
  LocalTime LocalNow() const override { return LocalTimeOf(NowNs()); }

  uint32_t UtcMillisecondsSinceMidnight() const override {
    // As on POSIX, the doubled modulo keeps a time before 1970 in [0, 86400000).
    const int64_t ms = NowNs() / 1000000;
    return static_cast<uint32_t>(((ms % 86400000) + 86400000) % 86400000);
  }

  int64_t UtcMs() const override { return NowNs() / 1000000; }

  // The 64-bit tick count cut to 32 bits, so it wraps about every 49.7 days, as the POSIX tick
  // does.
  uint32_t TickMs() const override { return static_cast<uint32_t>(GetTickCount64()); }
};

}  // namespace

int64_t NowNs() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return FileTimeToNs(now);
}

LocalTime LocalTimeOf(int64_t ns) {
  const FILETIME utc = NsToFileTime(ns);
  SYSTEMTIME universal{}, local{};
  // When either conversion fails, the fields stay in UTC rather than being left at zero.
  if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
    local = universal;
  return LocalTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond,
                   local.wMilliseconds};
}

// Built once on first use; a function-local static is initialized thread-safely.
const Clock& SystemClock() {
  static const WindowsClock clock;
  return clock;
}

void SleepMs(int ms) {
  // Zero and negative waits return at once, as on POSIX.
  if (ms > 0) Sleep(static_cast<DWORD>(ms));
}

}  // namespace platform
