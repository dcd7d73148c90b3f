/*
 * Compares the open file's volume and file number with those of the entry at a path, and removes
 * the file only when the two match.
 */
#include "platform/SharedFile.h"

#include "platform/ErrorCode.h"
#include "platform/Files.h"

namespace platform {

int SharedFile::IsAt(const std::string& path, bool& same) const {
  same = false;
  uint64_t device = 0, inode = 0;
  if (const int code = Identify(device, inode)) return code;
  FileInfo info;
  const int code = StatFile(path, info, Links::kRefuse);
  // A missing entry is no failure: same stays false.
  if (code == kFileNotFound || code == kPathNotFound) return kOk;
  if (code != kOk) return code;
  // A link never counts, even when it names this file.
  same = !info.isLink && info.device == device && info.inode == inode;
  return kOk;
}

int SharedFile::CloseAndRemove(const std::string& path, bool clearAttributes) {
  bool same = false;
  int code = IsAt(path, same);
  if (code == kOk && !same) code = kFileNotFound;
  // The file is closed whatever the check found, so a share can remove it.
  Close();
  return code == kOk ? DeleteFile(path, clearAttributes) : code;
}

}  // namespace platform
