#include "mailstore/StoreCheck.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "mailstore/IoErrorText.h"
#include "mailstore/UserRegistry.h"
#include "platform/ErrorCode.h"
#include "platform/LockDirectory.h"
#include "platform/Path.h"
#include "platform/SharedFile.h"
#include "platform/Text.h"

namespace mailstore {
namespace {

// The name a mailbox or text file is known by: upper case, as records and
// keys name them whatever case the share shows.
std::string Known(std::string_view name) { return platform::UpperAnsi(name); }

constexpr int kBusyAttempts = 30;
constexpr int64_t kLockLeftoverAgeNs = 60LL * 1000000000LL;
constexpr int kBusyPauseMs = 200;

std::string Stem(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

class Checker {
 public:
  Checker(TMail& mail, const StoreCheckOptions& options) : mail_(mail), options_(options) {}
  StoreReport Run();

 private:
  void Add(Damage kind, const std::string& file, int record, std::string detail) {
    report_.findings.push_back({kind, file, record, std::move(detail), {}});
  }
  void CheckMailbox(const platform::FileInfo& entry);
  void CheckTexts();
  void CheckLockLeftovers();

  TMail& mail_;
  const StoreCheckOptions& options_;
  StoreReport report_;
  // Text files some record names, upper case, with the first mailbox and
  // record that names each.
  std::unordered_map<std::string, std::pair<std::string, int>> named_;
};

StoreReport Checker::Run() {
  report_.options = options_;
  const std::string userName = mail_.UserName();
  {
    TMail::Operation operation(mail_, TMail::Operation::kListDirectory);
    std::vector<platform::FileInfo> mailboxes;
    const int code = platform::FindFiles(mail_.MailDir(), std::string("*") + kMailboxExtension, mailboxes);
    if (code != platform::kOk && code != platform::kFileNotFound) {
      // Some mailboxes may be unseen: none of their records is known.
      Add(Damage::kUnreadableFile, "", -1, "the Mail Directory could not be listed: " + IoErrorText(code));
      report_.orphansKnown = false;
    }
    // A registry that is there but cannot be read fails every login and
    // every send; it is no sound store.
    if (HasUserRegistry(mail_)) {
      int code = platform::kOk;
      ReadUserNames(mail_, &code);
      if (code != platform::kOk)
        Add(Damage::kUnreadableFile, std::string(platform::FileNamePart(MasterIniPath(mail_))), -1,
            RegistryProblemText(code));
    }
    std::map<std::string, std::string> spellings;  // the first name of each mailbox, by its known name
    for (const platform::FileInfo& entry : mailboxes) {
      const std::string name = platform::StoredName(entry.name);
      const auto [first, isNew] = spellings.try_emplace(Known(name), name);
      if (!isNew) {
        // The detail names the spelling the repair merges into: the one in
        // capitals, as new mailboxes are made, else the first one found.
        const bool intoThis = name == Known(name);
        Add(Damage::kMailboxTwins, intoThis ? first->second : name, -1,
            "it and " + (intoThis ? name : first->second) +
                " are one mailbox under two spellings: a copy reads only one of them");
        report_.findings.back().related = intoThis ? name : first->second;
      }
      CheckMailbox(entry);
    }
    CheckTexts();
    CheckLockLeftovers();
  }
  mail_.SetUserName(userName);
  return std::move(report_);
}

void Checker::CheckMailbox(const platform::FileInfo& entry) {
  const std::string name = platform::StoredName(entry.name);
  ++report_.mailboxes;
  if (entry.lookCode != platform::kOk) {
    // There, but what it is cannot be told: its records are unknown.
    Add(Damage::kUnreadableFile, name, -1, "it could not be looked at: " + IoErrorText(entry.lookCode));
    report_.orphansKnown = false;
    return;
  }
  if (entry.isLink || !entry.isRegular) {
    Add(Damage::kUnreadableFile, name, -1, IoErrorText(platform::kNotARegularFile));
    report_.orphansKnown = false;
    return;
  }
  const std::string key = Stem(name);
  if (!IsMailboxKey(key) || MailboxKey(key) != key) {
    Add(Damage::kUnreadableFile, name, -1, "its name is no user's mailbox key, so no copy reads it");
    report_.orphansKnown = false;
    return;
  }
  if (const int64_t rest = entry.size % static_cast<int64_t>(kRecordSize))
    Add(Damage::kTornMailbox, name, -1, std::to_string(rest) + " bytes after the last whole record");

  mail_.SetUserName(key);
  std::vector<unsigned char> bytes;
  // A mailbox being written is busy, not damaged: wait for the writer a
  // few seconds, as the program's own updates wait.
  int code = mail_.ReadRecordBytes(bytes);
  for (int attempt = 0; code == platform::kSharingViolation && attempt < kBusyAttempts; ++attempt) {
    mail_.Ui().PauseMs(kBusyPauseMs);
    code = mail_.ReadRecordBytes(bytes);
  }
  if (code != platform::kOk) {
    Add(Damage::kUnreadableFile, name, -1, IoErrorText(code));
    report_.orphansKnown = false;
    return;
  }
  const int records = static_cast<int>(bytes.size() / kRecordSize);
  report_.records += records;
  std::vector<std::string_view> textFiles(static_cast<size_t>(records));
  for (int i = 0; i < records; ++i)
    textFiles[static_cast<size_t>(i)] = ViewMessageRecord(bytes.data() + static_cast<size_t>(i) * kRecordSize).textFile;
  std::vector<int> states;
  mail_.TextFileStates(textFiles, states);
  const std::vector<int> repeated = RepeatedRecords(bytes.data(), static_cast<size_t>(records));
  std::map<uint32_t, int> firstNaming;  // for the repeated ones: the record that named their text first
  for (int i = 0; i < records; ++i) {
    const unsigned char* record = bytes.data() + static_cast<size_t>(i) * kRecordSize;
    const std::string_view textName = platform::FileNamePart(textFiles[static_cast<size_t>(i)]);
    // A record names its text whatever else is wrong with it, so that text
    // is never an orphan.
    if (IsMessageFileName(textName)) {
      const auto [first, isNew] = named_.try_emplace(Known(textName), name, i);
      if (!isNew && first->second.first != name) {
        Add(Damage::kCrossNamedText, name, i,
            "its text " + std::string(textName) + " is named by record " + std::to_string(first->second.second) +
                " of " + first->second.first + " too: one of them shows a message that is not its own");
        continue;
      }
    }
    if (!repeated.empty()) {
      const std::optional<uint32_t> number = MessageFileNumber(textName);
      if (number && std::binary_search(repeated.begin(), repeated.end(), i)) {
        Add(Damage::kSharedText, name, i,
            "its text " + std::string(textName) + " is named by record " + std::to_string(firstNaming[*number]) +
                " too (a deletion cut short left it twice)");
        continue;
      }
      if (number) firstNaming.emplace(*number, i);
    }
    if (const char* impossible = ImpossibleRecordField(record)) {
      Add(Damage::kImpossibleRecord, name, i, impossible);
      continue;
    }
    const int state = states[static_cast<size_t>(i)];
    if (state == platform::kFileNotFound)
      Add(Damage::kDanglingRecord, name, i,
          textName.empty() ? std::string("it names no text (a deletion cut short)")
                           : "its text " + std::string(textName) + " does not exist");
    else if (state != platform::kOk)
      Add(Damage::kUnreadableFile, std::string(textName), -1,
          "record " + std::to_string(i) + " of " + name + " names it; it could not be looked at: " +
              IoErrorText(state));
  }
}

void Checker::CheckTexts() {
  std::vector<platform::FileInfo> texts;
  const int code = platform::FindFiles(mail_.MailDir(), "*.MSG", texts);
  if (code != platform::kOk && code != platform::kFileNotFound) {
    Add(Damage::kUnreadableFile, "", -1, "the message texts could not all be listed: " + IoErrorText(code));
    report_.orphansKnown = false;
  }
  for (const platform::FileInfo& entry : texts) {
    const std::string name = platform::StoredName(entry.name);
    if (!IsMessageFileName(name)) continue;
    ++report_.texts;
    const std::string path = platform::JoinPath(mail_.MailDir(), entry.name);
    if (entry.lookCode != platform::kOk) {
      Add(Damage::kUnreadableFile, name, -1, "it could not be looked at: " + IoErrorText(entry.lookCode));
      continue;
    }
    if (entry.isLink || !entry.isRegular) {
      Add(Damage::kUnreadableFile, name, -1, IoErrorText(platform::kNotARegularFile));
      continue;
    }
    std::string first;
    if (const int readCode = platform::ReadWholeFile(path, first, 1, platform::Links::kRefuse)) {
      Add(Damage::kUnreadableFile, name, -1, IoErrorText(readCode));
      continue;
    }
    if (!report_.orphansKnown || named_.count(Known(name)) != 0) continue;
    // Maybe a delivery under way.  The change time, not the modification
    // time a delivery may set back to its source file's.
    auto young = [this](const platform::FileInfo& info) {
      return std::max(info.changedNs, info.modifiedNs) > options_.nowNs - options_.graceNs;
    };
    if (young(entry)) continue;
    // A listing's times are not all the server's own: a Windows listing
    // gives the creation time, which a server that keeps none gives as the
    // modification time.  So the text is looked at once more, for the time
    // its entry last changed, before it is called an orphan.
    platform::FileInfo look;
    const int lookCode = platform::StatFile(path, look, platform::Links::kRefuse);
    if (lookCode == platform::kFileNotFound) continue;  // gone since the listing, with its record
    if (lookCode != platform::kOk) {
      Add(Damage::kUnreadableFile, name, -1, "it could not be looked at: " + IoErrorText(lookCode));
      continue;
    }
    if (young(look)) continue;
    Add(Damage::kOrphanText, name, -1, "no record names it");
  }
}

void Checker::CheckLockLeftovers() {
  std::vector<platform::FileInfo> entries;
  const int code = platform::FindFiles(mail_.MailDir(), "*.LCK*", entries);
  if (code != platform::kOk && code != platform::kFileNotFound) return;  // the listings above told
  for (const platform::FileInfo& entry : entries) {
    if (!entry.isDirectory || entry.lookCode != platform::kOk) continue;
    const std::string name = platform::StoredName(entry.name);
    if (platform::IsLockLeftoverName(entry.name)) {
      // A taker makes and removes one within a moment; a minute is long.
      // Nobody sets these times back: removing one early is harmless anyway.
      if (entry.modifiedNs > options_.nowNs - kLockLeftoverAgeNs) continue;
      Add(Damage::kLockLeftover, name, -1, "a lock taker that ended left it beside a lock; it holds nothing");
      continue;
    }
    const std::string_view lockName = entry.name;
    if (lockName.size() < 4 || !platform::EqualsIgnoreCase(lockName.substr(lockName.size() - 4), ".LCK")) continue;
    // A lock: judged as every taker judges it, by the share's clock.
    platform::LockState state = platform::LockState::kNone;
    if (platform::JudgeLock(platform::JoinPath(mail_.MailDir(), entry.name), state) != platform::kOk) continue;
    if (state == platform::LockState::kStale)
      Add(Damage::kLockLeftover, name, -1, "a lock whose holder has ended or stalled for longer than a lock lasts");
    else if (state == platform::LockState::kDatedAhead)
      Add(Damage::kLockLeftover, name, -1,
          "a lock dated ahead of the share's clock (a clock set back, a backup restored); it would hold until then");
  }
}

// Puts `bytes` into a new file of `folder` named `name`, or `name` with
// ".1", ".2"... when that is taken: nothing there is replaced.
int SaveInto(const std::string& folder, const std::string& name, std::string_view bytes, std::string& saved) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    saved = platform::JoinPath(folder, platform::DiskName(attempt == 0 ? name : name + "." + std::to_string(attempt)));
    const int code = platform::WriteNewFile(saved, bytes);
    if (code != platform::kFileExists) return code;
  }
  return platform::kFileExists;
}

// How many orphan texts a repair holds at once.
constexpr size_t kOrphanBatch = 256;

// Moves the text `text` holds, found at `found`, into `folder`: copied,
// flushed, then deleted, so that a failure at any step leaves it where it
// was.  Closes `text`.  Returns 0 or the first failing code.
int MoveHeldText(platform::SharedFile& text, const platform::FoundName& found, const std::string& folder,
                 const std::string& name) {
  std::string bytes, saved;
  int64_t size = 0;
  int code = text.Size(size);
  if (code == platform::kOk) {
    bytes.resize(static_cast<size_t>(size));
    if (size > 0) code = text.ReadAt(0, bytes.data(), bytes.size());
  }
  if (code == platform::kOk) code = SaveInto(folder, name, bytes, saved);
  if (code != platform::kOk) return code;
  platform::SetModifiedTime(saved, found.info.modifiedNs);
  code = text.CloseAndRemove(found.path, false);  // 2: replaced meanwhile, not this one
  if (code != platform::kOk) platform::DeleteFile(saved, false);  // the text stays where it was, once
  return code;
}

bool SameDirectory(const std::string& a, const std::string& b) {
  platform::FileInfo first, second;
  if (platform::StatFile(a, first) != platform::kOk || platform::StatFile(b, second) != platform::kOk) return false;
  return first.device == second.device && first.inode == second.inode;
}

}  // namespace

const char* DamageName(Damage kind) {
  switch (kind) {
    case Damage::kDanglingRecord: return "dangling records";
    case Damage::kOrphanText: return "orphan texts";
    case Damage::kTornMailbox: return "torn mailboxes";
    case Damage::kImpossibleRecord: return "impossible records";
    case Damage::kUnreadableFile: return "unreadable files";
    case Damage::kSharedText: return "records sharing a text";
    case Damage::kCrossNamedText: return "texts named in two mailboxes";
    case Damage::kMailboxTwins: return "mailboxes under two spellings";
    case Damage::kLockLeftover: return "lock leftovers";
  }
  return "";
}

int StoreReport::Count(Damage kind) const {
  return static_cast<int>(
      std::count_if(findings.begin(), findings.end(), [kind](const StoreFinding& f) { return f.kind == kind; }));
}

StoreReport CheckStore(TMail& mail, const StoreCheckOptions& options) { return Checker(mail, options).Run(); }

RepairResult RepairStore(TMail& mail, const StoreReport& report, const std::string& orphansDir) {
  RepairResult result;
  const std::string userName = mail.UserName();
  auto fail = [&result](const std::string& file, const std::string& what, int code) {
    result.failures.push_back(file + ": " + what + ": " + IoErrorText(code));
  };
  const bool movesFiles = report.Count(Damage::kOrphanText) + report.Count(Damage::kTornMailbox) > 0;
  bool folderReady = false;
  if (movesFiles && orphansDir.empty()) {
    result.failures.push_back("orphan texts and torn tails were left as they are: no folder was named for them");
  } else if (movesFiles) {
    if (const int code = platform::MakeDirectories(orphansDir)) fail(orphansDir, "the folder cannot be made", code);
    else if (SameDirectory(orphansDir, mail.MailDir()))
      result.failures.push_back(orphansDir + ": the folder for orphans cannot be the Mail Directory itself");
    else folderReady = true;
  }

  // Torn tails first: removing a record rewrites the mailbox up to its
  // last whole record, which would drop a tail not saved yet.
  std::unordered_set<std::string> tornLeft;
  for (const StoreFinding& f : report.findings) {
    if (f.kind != Damage::kTornMailbox) continue;
    if (!folderReady) {
      tornLeft.insert(f.file);
      continue;
    }
    mail.SetUserName(Stem(f.file));
    int64_t cut = 0;
    const int code = mail.CutTornTail(
        [&](std::string_view tail) {
          std::string saved;
          return SaveInto(orphansDir, f.file + ".tail", tail, saved);
        },
        cut);
    if (code != platform::kOk) {
      fail(f.file, "its torn tail was not cut", code);
      tornLeft.insert(f.file);
    } else if (cut > 0) {
      ++result.tailsCut;
    }
  }

  // Dangling records and records sharing a text, mailbox by mailbox, each
  // record still as it was seen and still dangling or sharing.
  std::map<std::string, std::vector<int>> leftover;
  for (const StoreFinding& f : report.findings)
    if (f.kind == Damage::kDanglingRecord || f.kind == Damage::kSharedText) leftover[f.file].push_back(f.record);
  for (auto& [file, indexes] : leftover) {
    std::sort(indexes.begin(), indexes.end());
    if (tornLeft.count(file) != 0) {
      result.failures.push_back(file + ": its dangling records were left, so that its torn tail stays");
      continue;
    }
    mail.SetUserName(Stem(file));
    // The removal keeps every record that is no longer as seen now or has
    // its text again: the file may have moved on since the report.
    std::vector<unsigned char> seen;
    int code = mail.ReadRecordBytes(seen);
    if (code == platform::kOk) {
      const TMail::Operation operation(mail);  // texts missing in their spelling: one reading for all
      int removed = 0;
      code = mail.RemoveLeftoverRecords(indexes, seen, &removed);
      result.recordsRemoved += removed;
    }
    if (code != platform::kOk) fail(file, "its dangling records were not removed", code);
  }

  // Mailboxes under two spellings: the records of one go into the other,
  // which the program finds whoever looks.
  for (const StoreFinding& f : report.findings) {
    if (f.kind != Damage::kMailboxTwins) continue;
    int moved = 0;
    if (const int code = mail.MergeMailbox(f.file, f.related, moved)) fail(f.file, "it was not merged into " + f.related, code);
    else ++result.twinsMerged;
  }

  for (const StoreFinding& f : report.findings) {
    if (f.kind != Damage::kLockLeftover) continue;
    const platform::FoundName found = mail.FindName(f.file);
    if (found.code == platform::kFileNotFound) continue;  // gone meanwhile
    // A lock is broken as a taker breaks it, and only when it is still
    // stale now; a leftover holds nothing and simply goes.
    const bool lock = !platform::IsLockLeftoverName(platform::FileNamePart(found.path));
    const int code = found.code != platform::kOk ? found.code
                     : lock                      ? platform::BreakStaleLock(found.path)
                                                 : platform::RemoveLockLeftover(found.path);
    if (code == platform::kSharingViolation) continue;  // held anew meanwhile: no damage now
    if (code != platform::kOk && code != platform::kFileNotFound) fail(f.file, "it was not removed", code);
    else ++result.leftoversRemoved;
  }

  for (const StoreFinding& f : report.findings)
    if (f.kind == Damage::kCrossNamedText)
      result.failures.push_back(f.file + " record " + std::to_string(f.record) +
                                ": left as it is: which of the records naming its text is the sender's cannot be told");

  // Orphan texts, a batch at a time.  A sender holds its text locked from
  // its creation until its record is written, so each text is locked
  // first: one that cannot be is a delivery under way, stalled perhaps,
  // and stays.  With the batch held no sender can be writing a record for
  // any of it, and the store is looked at once more: only a text that is
  // still an orphan now is moved (a sender may have written its record and
  // let the text go between the report and the lock).
  std::vector<const StoreFinding*> orphans;
  for (const StoreFinding& f : report.findings)
    if (folderReady && f.kind == Damage::kOrphanText) orphans.push_back(&f);
  for (size_t start = 0; start < orphans.size(); start += kOrphanBatch) {
    struct Held {
      const StoreFinding* finding;
      platform::FoundName found;
      std::unique_ptr<platform::SharedFile> text;
    };
    std::vector<Held> held;
    for (size_t i = start; i < std::min(orphans.size(), start + kOrphanBatch); ++i) {
      const StoreFinding& f = *orphans[i];
      platform::FoundName found = mail.FindName(f.file);
      if (found.code != platform::kOk) {
        if (found.code != platform::kFileNotFound) fail(f.file, "it was not moved", found.code);
        continue;  // gone meanwhile: nothing to move
      }
      auto text = std::make_unique<platform::SharedFile>();
      const int code = text->Open(found.path, platform::ShareMode::kRead);
      if (code == platform::kSharingViolation)
        result.failures.push_back(f.file + ": it was left where it is: a copy holds it (a delivery under way)");
      else if (code == platform::kFileNotFound) continue;
      else if (code != platform::kOk) fail(f.file, "it was not moved", code);
      else held.push_back({&f, std::move(found), std::move(text)});
    }
    if (held.empty()) continue;
    const StoreReport now = CheckStore(mail, report.options);
    std::unordered_set<std::string> stillOrphans;
    for (const StoreFinding& f : now.findings)
      if (f.kind == Damage::kOrphanText) stillOrphans.insert(Known(f.file));
    for (Held& h : held) {
      if (stillOrphans.count(Known(h.finding->file)) == 0) continue;  // a record names it now, or it changed
      const int code = MoveHeldText(*h.text, h.found, orphansDir, h.finding->file);
      if (code == platform::kFileNotFound) continue;  // gone meanwhile: nothing to move
      if (code != platform::kOk) fail(h.finding->file, "it was not moved", code);
      else ++result.textsMoved;
    }
  }
  mail.SetUserName(userName);
  return result;
}

}  // namespace mailstore
