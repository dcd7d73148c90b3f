// The system's part of writing a profile file.  Private to platform/.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace platform {

// How long a writer waits for another, and how often it looks again.
inline constexpr int kProfileLockWaitMs = 10000;
inline constexpr int kProfileLockRetryMs = 20;

// Takes the writers' byte-range lock of the file at `path` (creating it
// empty when missing; waiting up to kProfileLockWaitMs), reads it, and
// replaces its bytes with what `change` makes of them, so that no reader
// ever sees half a file.  The caller holds the file's lock directory.
// Returns 0 or the code of the failure (32 when the lock stayed taken); the
// file is unchanged on failure.
int RewriteLocked(const std::string& path, Links links, const std::function<std::string(std::string_view)>& change);

}  // namespace platform
