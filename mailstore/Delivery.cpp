#include "mailstore/Delivery.h"


#include "mailstore/IoErrorText.h"
#include "mailstore/MessageText.h"
#include "mailstore/UserRegistry.h"
#include "platform/ErrorCode.h"
#include "platform/Files.h"
#include "platform/SharedFile.h"

namespace mailstore {
namespace {

constexpr size_t kMaxNameLength = 255;
// How often one copy is written when its text is taken away meanwhile.
constexpr int kCopyAttempts = 2;

std::string NotSentText(const std::string& reason, const std::string& name) {
  return reason + "\r\r" + "Mail to " + name + " was not sent.";
}

}  // namespace

Delivery::Delivery(TMail& mail, const SendRequest& request) : mail_(mail), request_(request) {}

void Delivery::DeliverToUser(const std::string& name) {
  UserInteraction& ui = mail_.Ui();
  if (!request_.sendToAll && !CheckRecipient(name)) return;
  ui.ShowSending(name);

  // A text taken away before its record was written (a repair of the store
  // that took a stalled delivery for an orphan) is written anew, once.
  int code = kTextTakenAway;
  for (int attempt = 0; attempt < kCopyAttempts && code == kTextTakenAway; ++attempt) {
    bool created = false;
    code = DeliverCopy(name, created);
    if (!created) {
      continueFlag = false;
      // Another copy picking a name for ever is busy, not a directory that
      // refuses files.
      const bool saysWhy =
          code == platform::kWriteError || code == platform::kDiskFullOnCreate || code == platform::kLockLost ||
          code == kNewTextsLocked;
      ui.ShowAlert(kProgramTitle,
                   NotSentText(code == platform::kSharingViolation
                                   ? "Another copy has been choosing a message file name in " + mail_.MailDir() +
                                         " for too long (its lock MSGNAMES.LCK is busy). Try again later."
                               : saysWhy ? IoErrorText(code)
                                          : "Unable to create file in " + mail_.MailDir() + "!",
                               name));
      return;
    }
  }
  if (code != 0) {
    ui.ShowAlert(kProgramTitle, NotSentText(IoErrorText(code), name));
    continueFlag = false;
    return;
  }
  ui.PauseMs(request_.pauseAfterCopyMs);
  sentFlag = true;
}

int Delivery::DeliverCopy(const std::string& name, bool& created) {
  // The text is held, locked, from its creation until its record is in the
  // mailbox: a repair of the store leaves a locked text alone, and the
  // record is written only while the text's name still leads to the file
  // written here.
  std::string path;
  platform::SharedFile text;
  int why = platform::kOk;
  created = mail_.CreateMessageFile(path, text, &why);
  if (!created) return why;
  platform::FileInfo source;
  int code = platform::kOk;
  if (request_.source == SendRequest::Source::kEditor) {
    const std::string bytes = MessageTextBytes(request_.lines, name, request_.scramble,
                                               request_.scramble ? NextSeed() : 0);
    code = text.WriteAt(0, bytes.data(), bytes.size());
    if (code == platform::kOk) code = text.Flush();
  } else {
    // The file goes unchanged, its time of change and read-only mark too.
    code = platform::CopyFileInto(request_.textFile, text, source);
    if (code == platform::kOk) platform::SetModifiedTime(path, source.modifiedNs);
    if (code == platform::kOk && source.readOnly) platform::SetReadOnly(path, true);
  }
  if (code == platform::kOk) {
    const RecordBytes record =
        EncodeMessageRecord(request_.subject, MailboxKey(mail_.UserName()),
                            FormatMessageDate(mail_.Clock().LocalNow(), request_.shortDateFormat), path);
    code = mail_.AppendMessage(MailboxKey(name), record, text, path);
  }
  // A text that did not get its record goes again, but only while its name
  // still leads to it: after a repair took it away the name may be another
  // message's.
  if (code != platform::kOk && text.IsOpen()) text.CloseAndRemove(path, /*clearAttributes=*/true);
  return code;
}

uint32_t Delivery::NextSeed() {
  constexpr uint32_t kMillisecondsPerDay = 86400000;
  uint32_t seed = mail_.Clock().UtcMillisecondsSinceMidnight();
  if (seeded_ && seed == lastSeed_) seed = (seed + 1) % kMillisecondsPerDay;
  seeded_ = true;
  lastSeed_ = seed;
  return seed;
}

void Delivery::DeliverToAllUsers() {
  try {
    const UserList users = ReadUserList(mail_);
    if (users.fromRegistry) {
      // An empty registry sends nothing and says nothing.
      if (users.code != platform::kOk) {
        mail_.Ui().ShowAlert(kProgramTitle, users.problem);
        return;
      }
      for (const std::string& name : users.names) DeliverToUser(name);
      return;
    }
    // Without a registry: every mailbox but the sender's own (in its exact
    // spelling), until a copy fails; a listing cut short sends to the names
    // it gave.
    const std::string ownKey = MailboxKey(mail_.UserName());
    for (const std::string& name : users.names) {
      if (!continueFlag) break;
      if (name != ownKey) DeliverToUser(name);
    }
  } catch (const std::exception&) {
    mail_.Ui().ShowAlert(kProgramTitle, kUserListEmpty);
  }
}

bool Delivery::CheckRecipient(const std::string& name) {
  UserInteraction& ui = mail_.Ui();
  const std::string quoted = "\"" + name + "\"";
  if (hasUserRegistry || !IsMailboxUserName(name)) {
    // A name with a path in it never has a mailbox here.
    int code = platform::kOk;
    if (IsMailboxUserName(name) && IsKnownUser(mail_, name, &code)) return true;
    if (code != platform::kOk) {
      ui.ShowAlert("Send Mail", "Cannot send mail to " + quoted + ".\r\r" + RegistryProblemText(code));
      return false;
    }
    ui.ShowAlert("Send Mail", quoted + " is NOT in my list of users! You\rcannot send mail to " + quoted + ".");
    return false;
  }
  if (platform::FileExists(mail_.MailboxPath(MailboxKey(name)))) return true;
  return ui.AskUser("Send Mail", quoted + " is NOT in my list of users!\rDo you want to send mail anyway?");
}

std::vector<std::string> SplitRecipients(std::string_view toBox) {
  std::vector<std::string> names;
  std::string current;
  bool quoting = false;
  auto finish = [&] {
    if (!current.empty()) names.push_back(std::move(current));
    current.clear();
  };
  for (char c : toBox) {
    if (!quoting && (c == ' ' || c == ',')) {
      finish();
    } else if (c == '"') {
      if (quoting) finish();
      quoting = !quoting;
    } else if (current.size() < kMaxNameLength) {
      current += c;
    }
  }
  finish();  // the end mark, or the end of the text while quoting
  return names;
}

bool SendMessage(Delivery& delivery, std::string_view toBox) {
  delivery.continueFlag = true;
  TMail& mail = delivery.Mail();
  const TMail::Operation operation(mail);
  UserInteraction& ui = mail.Ui();
  ui.ClearSending();
  delivery.hasUserRegistry = HasUserRegistry(mail);
  if (delivery.Request().sendToAll) {
    delivery.DeliverToAllUsers();
  } else {
    const std::vector<std::string> names = SplitRecipients(toBox);
    if (toBox.empty()) {
      ui.WarningBeep();
      delivery.continueFlag = false;
    }
    for (const std::string& name : names) {
      if (!delivery.continueFlag) break;
      delivery.DeliverToUser(name);
    }
  }
  ui.HideSending();
  return delivery.continueFlag && delivery.sentFlag;
}


}  // namespace mailstore
