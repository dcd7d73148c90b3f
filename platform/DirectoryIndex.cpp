// DirectoryIndex: the table of names is the same on every system; only the
// reading of the directory (ReadNames, in Files_posix.cpp) is the system's.
#include "platform/Files.h"

#include "platform/ErrorCode.h"
#include "platform/Text.h"

namespace platform {
namespace {

// The hash of a stored (Windows-1252) name as UpperAnsi sees it; never 0,
// which marks an empty slot.
uint64_t UpperHash(std::string_view stored) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : stored) hash = (hash ^ static_cast<unsigned char>(UpperAnsi(c))) * 1099511628211ull;
  // The low bits pick the slot: mix the high ones in.
  hash ^= hash >> 29;
  return hash == 0 ? 1 : hash;
}

bool IsAscii(std::string_view name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The stored form of a name on disk; an ASCII name is its own.
std::string_view Stored(std::string_view onDisk, std::string& buffer) {
  if (IsAscii(onDisk)) return onDisk;
  buffer = StoredName(onDisk);
  return buffer;
}

}  // namespace

void DirectoryIndex::Load() {
  loaded_ = true;
  loadCode_ = ReadNames();
  if (loadCode_ != kOk) {
    names_.clear();
    starts_.clear();
    return;
  }
  const size_t count = starts_.size() - 1;
  size_t size = 16;
  while (size < 2 * count) size *= 2;
  hashes_.assign(size, 0);
  slots_.assign(size, 0);
  // The hashes first, then the inserts with the table read ahead.
  std::vector<uint64_t> hashes(count);
  std::string buffer;
  for (uint32_t i = 0; i < count; ++i) hashes[i] = UpperHash(Stored(Name(i), buffer));
  constexpr size_t kAhead = 16;
  for (uint32_t i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(&hashes_[hashes[i + kAhead] & (size - 1)], 1);
    Insert(i, hashes[i]);
  }
}

void DirectoryIndex::Insert(uint32_t entry, uint64_t hash) {
  std::string buffer;
  const std::string_view stored = Stored(Name(entry), buffer);
  const size_t mask = hashes_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    if (hashes_[slot] == 0) {
      hashes_[slot] = hash;
      slots_[slot] = entry + 1;
      return;
    }
    // The first of two names equal in any case wins.
    std::string other;
    if (hashes_[slot] == hash && EqualsIgnoreCase(Stored(Name(slots_[slot] - 1), other), stored)) return;
  }
}

std::optional<std::string_view> DirectoryIndex::Find(std::string_view name, int& code) {
  if (!loaded_) Load();
  code = loadCode_;
  if (loadCode_ != kOk || hashes_.empty()) return std::nullopt;
  const size_t mask = hashes_.size() - 1;
  const uint64_t hash = UpperHash(name);
  std::string buffer;
  for (size_t slot = hash & mask; hashes_[slot] != 0; slot = (slot + 1) & mask) {
    if (hashes_[slot] != hash) continue;
    const std::string_view candidate = Name(slots_[slot] - 1);
    if (EqualsIgnoreCase(Stored(candidate, buffer), name)) return candidate;
  }
  return std::nullopt;
}

void DirectoryIndex::ContainsEach(const std::vector<std::string_view>& names, std::vector<char>& present,
                                  int& code) {
  if (!loaded_) Load();
  code = loadCode_;
  present.assign(names.size(), 0);
  if (loadCode_ != kOk || hashes_.empty()) return;
  const size_t mask = hashes_.size() - 1;
  std::vector<uint64_t> wanted(names.size());
  for (size_t i = 0; i < names.size(); ++i) wanted[i] = UpperHash(names[i]);
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i + kAhead < names.size()) __builtin_prefetch(&hashes_[wanted[i + kAhead] & mask]);
    present[i] = HasHash(wanted[i]);
  }
}

bool DirectoryIndex::HasHash(uint64_t hash) const {
  const size_t mask = hashes_.size() - 1;
  for (size_t slot = hash & mask; hashes_[slot] != 0; slot = (slot + 1) & mask)
    if (hashes_[slot] == hash) return true;
  return false;
}

bool DirectoryIndex::Contains(std::string_view name, int& code) {
  if (!loaded_) Load();
  code = loadCode_;
  return loadCode_ == kOk && !hashes_.empty() && HasHash(UpperHash(name));
}

}  // namespace platform
