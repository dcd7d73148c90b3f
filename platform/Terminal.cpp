// The parts of the terminal that every system shares.

#include "platform/Terminal.h"

#include <cerrno>
#include <cstdio>

#include "platform/ErrorCode.h"
#include "platform/Terminal_sys.h"

namespace platform {

int ReadAllStdin(std::string& bytes) {
  bytes.clear();
  if (terminal::ReadTypedText(bytes)) return kOk;
  // Through the same buffer as ReadStdinLine, so that a password read
  // before the text takes nothing of it.
  char chunk[65536];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) bytes.append(chunk, n);
  return std::ferror(stdin) ? CodeFromErrno(errno, IoOp::kRead) : kOk;
}

void WriteStdout(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

}  // namespace platform
