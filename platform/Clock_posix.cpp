/*
 * Gives the POSIX wall clock, local time, a monotonic tick and sleeping. NowNs reads
 * CLOCK_REALTIME in nanoseconds, LocalTimeOf splits such a value into local calendar fields, and
 * the private PosixClock behind SystemClock builds its readings on both.
 */
#include <time.h>

#include "platform/Clock.h"
#include "platform/Syscall_posix.h"

namespace platform {

int64_t NowNs() {
  struct timespec ts {};
  sys::ClockGettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

LocalTime LocalTimeOf(int64_t ns) {
  struct tm parts {};
  // Floors toward minus infinity so that times before 1970 keep a non-negative remainder: ns = -1
  // gives (-1 - 999999999) / 1000000000 = -1 second and rest 999999999, so millisecond 999.
  const time_t seconds = static_cast<time_t>(ns >= 0 ? ns / 1000000000 : (ns - 999999999) / 1000000000);
  localtime_r(&seconds, &parts);
  const int64_t rest = ns - static_cast<int64_t>(seconds) * 1000000000;
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                   parts.tm_min,         parts.tm_sec,     static_cast<int>(rest / 1000000)};
}

namespace {

class PosixClock final : public Clock {
 public:
  LocalTime LocalNow() const override { return LocalTimeOf(NowNs()); }

  uint32_t UtcMillisecondsSinceMidnight() const override {
    struct timespec ts {};
    sys::ClockGettime(CLOCK_REALTIME, &ts);
    const int64_t ms = static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    // The second modulo lifts a negative remainder into range: ms = -1 gives -1 + 86400000 =
    // 86399999.
    return static_cast<uint32_t>(((ms % 86400000) + 86400000) % 86400000);
  }

  int64_t UtcMs() const override { return NowNs() / 1000000; }

  uint32_t TickMs() const override {
    struct timespec ts {};
    sys::ClockGettime(CLOCK_MONOTONIC, &ts);
    // Cut to 32 bits, so the tick wraps about every 49.7 days.
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
  }
};

}  // namespace

const Clock& SystemClock() {
  static const PosixClock clock;
  return clock;
}

void SleepMs(int ms) {
  if (ms <= 0) return;
  struct timespec wait {ms / 1000, (ms % 1000) * 1000000L};
  // An interrupted sleep resumes with the time that remained, which nanosleep wrote back into
  // wait.
  while (nanosleep(&wait, &wait) != 0) {
  }
}

}  // namespace platform
