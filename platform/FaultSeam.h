// The fault seam as the call wrappers of each system see it.  Private to
// platform/.
#pragma once

namespace platform::faults {

// The calls a fault can be armed on, in the order of their names
// (FaultInjection.h).
enum Call { kOpen, kCreate, kRead, kWrite, kFsync, kClose, kLock, kStat, kUnlink,
            kRename, kTruncate, kChmod, kOpendir, kReaddir, kClock, kMkdir, kUtime, kRmdir, kAccess, kUnlock, kCallCount };

// A fault's error at or above this is a Windows error number (plus this),
// not an errno value.
inline constexpr int kWindowsError = 1 << 20;

// Counts the call; returns the error number of an armed fault, or 0 to go
// ahead.  Builds without test hooks go ahead at once: the seam costs them
// nothing.
int Intercept(Call call);

// Stops this process where it stands until it is continued (a fault armed
// with STOP); each system has its own.
void StopBeforeCall();

}  // namespace platform::faults
