// The system's part of writing a profile file.  Private to platform/.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ErrorCode.h"
#include "platform/Files.h"
#include "platform/ProfileFile.h"

namespace platform {

// How long a writer waits for another, and how often it looks again.
inline constexpr int kProfileLockWaitMs = 10000;
inline constexpr int kProfileLockRetryMs = 20;

// A rewrite reads one byte more than a profile file may hold, and refuses
// a file that holds more (kFileTooLarge), as every reader does: the rule of
// both systems, here once.
inline constexpr size_t kProfileRewriteReadLimit = kProfileSizeLimit + 1;
inline int ProfileReadCode(int readCode, const std::string& bytes) {
  return readCode == kOk && bytes.size() > kProfileSizeLimit ? kFileTooLarge : readCode;
}

// Takes the writers' byte-range lock of the file at `path` (creating it
// empty when missing; waiting up to kProfileLockWaitMs), reads it, and
// replaces its bytes with what `change` makes of them, so that no reader
// ever sees half a file.  The caller holds the file's lock directory.
// Returns 0 or the code of the failure (32 when the lock stayed taken); the
// file is unchanged on failure.
// `confirm`, when given, is asked right before the file is written, and
// its failure writes nothing.
int RewriteLocked(const std::string& path, Links links, const std::function<std::string(std::string_view)>& change,
                  const std::function<int()>& confirm = {});

}  // namespace platform
