// The fault seam's table, the same on every system: the counts, the armed
// faults and their parser.  Each system's call wrappers ask Intercept.
#include "platform/FaultInjection.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/FaultSeam.h"

namespace platform::faults {
namespace {

// Each name's position is its call's index. Arm stores CallIndex's result in Fault::call, and
// Intercept compares that with its Call value and indexes counts by it, so the order must follow
// Call's.
constexpr std::array<std::string_view, kCallCount> kCallNames = {
    "open", "create", "read", "write", "fsync", "close", "lock", "stat", "unlink",
    "rename", "truncate", "chmod", "opendir", "readdir", "clock", "mkdir", "utime", "rmdir", "access", "unlock"};

// One armed fault. Its seen counter counts calls of its name from the moment of arming, so a fault
// with nth 3 armed after ten writes fires on the thirteenth write overall.
struct Fault {
  int call;
  int nth;  // counted from the moment of arming
  int err;
  bool sticky;
  int seen = 0;
};

// One mutex guards both the per-call counts and the fault list, which Intercept, Arm, Clear and
// CallCount all touch.
struct Seam {
  std::mutex mutex;
  std::array<int, kCallCount> counts{};
  std::vector<Fault> faults;
};

Seam& TheSeam() {
  static Seam seam;
  return seam;
}

int CallIndex(std::string_view name) {
  for (int i = 0; i < kCallCount; ++i)
    if (kCallNames[i] == name) return i;
  return -1;
}

// Arms the faults that the environment names, once per process.
void ArmFromEnvironmentOnce() {
#ifdef KVMAIL_TEST_HOOKS
  // The lambda runs once, on the first call from any thread; a malformed KVMAIL_FAULTS arms
  // nothing.
  static const bool armed = [] {
    const char* spec = std::getenv("KVMAIL_FAULTS");
    return spec != nullptr && ArmFromText(spec);
  }();
  (void)armed;
#endif
}

}  // namespace

int Intercept(Call call) {
#ifndef KVMAIL_TEST_HOOKS
  (void)call;
  return 0;
#endif
  ArmFromEnvironmentOnce();
  Seam& seam = TheSeam();
  int err = 0;
  bool stop = false;
  {
    std::lock_guard lock(seam.mutex);
    // The count grows on every call, faulted or not, and is what CallCount reports since the last
    // Clear.
    ++seam.counts[call];
    for (Fault& fault : seam.faults) {
      if (fault.call != call) continue;
      ++fault.seen;  // every fault counts every call of its name
      // A plain fault fires only when seen equals nth; a sticky one also fires on every later
      // call, so write:3+ fails the third write and all after it.
      if (fault.seen != fault.nth && !(fault.sticky && fault.seen > fault.nth)) continue;
      // STOP sets the stop flag without taking the error slot; among error faults that fire
      // together, the first one armed wins.
      if (fault.err == kStop) stop = true;
      else if (err == 0) err = fault.err;
    }
  }
  // Stopped before the call, as a process the system stops there; once
  // continued, the call is made.
  if (stop) StopBeforeCall();
  // Zero tells the wrapper to make the real call; any other value is the error it reports instead.
  return err;
}

bool Arm(std::string_view call, int nth, int err, bool sticky) {
  const int index = CallIndex(call);
  // Besides unknown names, an nth below 1 and any err that is neither positive nor kStop are
  // refused.
  if (index < 0 || nth < 1 || (err <= 0 && err != kStop)) return false;
  Seam& seam = TheSeam();
  std::lock_guard lock(seam.mutex);
  seam.faults.push_back(Fault{index, nth, err, sticky});
  return true;
}

bool ArmFromText(std::string_view spec) {
  struct Parsed { std::string call; int nth; int err; bool sticky; };
  std::vector<Parsed> parsed;
  while (!spec.empty()) {
    const size_t comma = spec.find(',');
    std::string_view item = spec.substr(0, comma);
    // A trailing comma leaves an empty rest, which ends the loop; an empty item in the middle has
    // no colons and fails.
    spec = comma == std::string_view::npos ? std::string_view{} : spec.substr(comma + 1);
    const size_t c1 = item.find(':');
    const size_t c2 = c1 == std::string_view::npos ? c1 : item.find(':', c1 + 1);
    if (c2 == std::string_view::npos) return false;
    std::string call(item.substr(0, c1));
    std::string count(item.substr(c1 + 1, c2 - c1 - 1));
    std::string errText(item.substr(c2 + 1));
    // With "3+" the fault is sticky from the third call; the plus is removed before the count is
    // parsed.
    const bool sticky = !count.empty() && count.back() == '+';
    if (sticky) count.pop_back();
    char* end = nullptr;
    const long nth = std::strtol(count.c_str(), &end, 10);
    if (count.empty() || *end != '\0' || nth < 1) return false;
    // A name that ErrnoFromName does not know gives 0, and the text is then read as a positive
    // decimal number: "write:1:28" fails with 28.
    int err = errText == "STOP" ? kStop : ErrnoFromName(errText);
    if (err == 0) {
      const long number = std::strtol(errText.c_str(), &end, 10);
      if (errText.empty() || *end != '\0' || number <= 0) return false;
      err = static_cast<int>(number);
    }
    if (CallIndex(call) < 0) return false;
    parsed.push_back({call, static_cast<int>(nth), err, sticky});
  }
  // Every item is checked before any is armed, so one malformed entry anywhere in the list arms
  // nothing.
  for (const Parsed& p : parsed) Arm(p.call, p.nth, p.err, p.sticky);
  return true;
}

void Clear() {
  // Arming from the environment is forced here first, so it cannot happen later and add its faults
  // after a test has cleared them.
  ArmFromEnvironmentOnce();  // a test that clears takes over from the environment
  Seam& seam = TheSeam();
  std::lock_guard lock(seam.mutex);
  seam.faults.clear();
  seam.counts.fill(0);
}

int CallCount(std::string_view call) {
  const int index = CallIndex(call);
  // An unknown name counts as never called.
  if (index < 0) return 0;
  Seam& seam = TheSeam();
  std::lock_guard lock(seam.mutex);
  return seam.counts[index];
}

int ErrnoFromName(std::string_view name) {
  static constexpr struct { std::string_view name; int value; } kNames[] = {
      {"EPERM", EPERM},   {"ENOENT", ENOENT},   {"EIO", EIO},         {"EBADF", EBADF},
      {"EAGAIN", EAGAIN}, {"ENOMEM", ENOMEM},   {"EACCES", EACCES},   {"EBUSY", EBUSY},
      {"EEXIST", EEXIST}, {"ENOTDIR", ENOTDIR}, {"EISDIR", EISDIR},   {"EINVAL", EINVAL},
      {"EMFILE", EMFILE}, {"ENOSPC", ENOSPC},   {"EROFS", EROFS},     {"ENOLCK", ENOLCK},
      {"ETIMEDOUT", ETIMEDOUT}, {"ENAMETOOLONG", ENAMETOOLONG}, {"EINTR", EINTR},
#ifdef EDQUOT  // not in every C library (mingw-w64 has neither)
      {"EDQUOT", EDQUOT},
#endif
#ifdef ESTALE
      {"ESTALE", ESTALE},
#endif
#ifdef _WIN32
      {"ERROR_LOCK_VIOLATION", kWindowsError + 33},
      {"ERROR_SHARING_VIOLATION", kWindowsError + 32},
#endif
  };
  // Names are matched exactly, in upper case; an unknown name gives 0, which ArmFromText takes as
  // its cue to read a number.
  for (const auto& entry : kNames)
    if (entry.name == name) return entry.value;
  return 0;
}

}  // namespace platform::faults
