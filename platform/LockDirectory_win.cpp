// The lock directory's calls on Windows.
#include "platform/ErrorCode_win.h"
#include "platform/Files.h"
#include "platform/LockDirectory_sys.h"
#include "platform/OpenFile_win.h"
#include "platform/Syscall_win.h"
#include "platform/Wide_win.h"

namespace platform::lockdir {
namespace {

int GoneOrCode(DWORD err, IoOp op) {
  return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? kFileNotFound : CodeFromWin32(err, op);
}

}  // namespace

std::string HostName() {
  // The machine's NetBIOS name, in capitals as Windows keeps it: a Linux
  // machine's name is its own spelling, so that a copy under a Windows
  // layer on a Linux machine never takes the other system's processes for
  // its own.
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &size) || size == 0) return "unknown";
  std::string text = Narrow(std::wstring_view(name, size));
  for (char& c : text)
    if (c == ' ' || c == '\n' || c == '\r') c = '_';
  return text;
}

long ProcessId() { return static_cast<long>(GetCurrentProcessId()); }

bool ProcessEnded(long pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

int MakeLock(const std::string& path) {
  if (sys::MakeDirectory(path)) return kOk;
  const DWORD err = GetLastError();
  return err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS ? kFileExists : CodeFromWin32(err, IoOp::kOpen);
}

int LookAtLock(const std::string& path, bool& isDirectory, int64_t& changedNs) {
  // Through a handle, the share's server answers, not the client's cache
  // of the folder's listing.
  HANDLE entry = CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (entry == INVALID_HANDLE_VALUE) return GoneOrCode(GetLastError(), IoOp::kRead);
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  const bool described = sys::Describe(entry, &info, &basic);
  const DWORD err = GetLastError();
  CloseHandle(entry);
  if (!described) return GoneOrCode(err, IoOp::kRead);
  isDirectory = (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                FILE_ATTRIBUTE_DIRECTORY;
  changedNs = NsFromFileTime(static_cast<uint64_t>(basic.LastWriteTime.QuadPart));
  return kOk;
}

int RenameEntry(const std::string& from, const std::string& to) {
  if (sys::Move(from, to, 0)) return kOk;
  const DWORD err = GetLastError();
  // Something stands there: a lock, or whatever else is then judged.
  if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) return kFileExists;
  return GoneOrCode(err, IoOp::kWrite);
}

int CreateOwner(const std::string& path, const std::string& text) {
  HANDLE file = sys::CreateFile(path, GENERIC_WRITE, kShareAll, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
  if (file == INVALID_HANDLE_VALUE) return CodeFromWin32(GetLastError(), IoOp::kOpen);
  const int code = WriteAll(file, text, 0);
  sys::Close(file);
  return code;
}

int ReadOwner(const std::string& path, std::string& text, size_t limit) {
  return ReadSmallFile(path, text, limit);
}

int RewriteOwner(const std::string& path, const std::string& text) {
  HANDLE file = sys::CreateFile(path, GENERIC_WRITE, kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (file == INVALID_HANDLE_VALUE) return GoneOrCode(GetLastError(), IoOp::kOpen);
  const int code = WriteAll(file, text, 0);
  sys::Close(file);
  return code;
}

int RemoveEntry(const std::string& path, bool directory) { return RemovePatiently(path, directory); }

bool LocksHoldEverywhere(const std::string& path) { return OnLocalDisk(path); }

bool OnLocalDisk(const std::string& path) {
  // A drive of this machine's own; a share (\\server\...) or a drive
  // mapped to one is not.
  wchar_t full[32768];
  const DWORD n = GetFullPathNameW(Wide(path).c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
  if (n == 0 || n >= std::size(full) || full[0] == L'\\') return false;
  if (full[1] != L':') return false;
  const wchar_t root[] = {full[0], L':', L'\\', L'\0'};
  const UINT type = GetDriveTypeW(root);
  return type == DRIVE_FIXED || type == DRIVE_REMOVABLE || type == DRIVE_RAMDISK;
}

}  // namespace platform::lockdir
