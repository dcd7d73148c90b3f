// The program's codes for Windows' own error numbers.  Private to platform/.
#pragma once

#include "platform/ErrorCode.h"

namespace platform {

// Returns the program's code for the error `err` (GetLastError()) met
// during `op`.  The program's codes are Windows' own numbers, so most pass
// as they are; a byte range another process holds (33) is a sharing
// violation, as a lock refused is; a full disk is told as on every system.
int CodeFromWin32(unsigned long err, IoOp op);

}  // namespace platform
