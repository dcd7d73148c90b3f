/*
 * Reads the command line and takes a user through the login: a name proposed from the arguments or
 * the login name is checked against the mail store's user list and stored password, and the form
 * opens on the page that check calls for. CheckUserName shows its own alert whenever it refuses.
 * IdentifyUser catches every exception, reports it and returns false, so callers see only true or
 * false.
 */
#include "shell/Login.h"

#include "mailstore/Inbox.h"
#include "mailstore/IoErrorText.h"

#include "mailstore/MailError.h"
#include "mailstore/UserRegistry.h"
#include "platform/Environment.h"
#include "platform/ErrorCode.h"
#include "platform/Text.h"

namespace shell {

// Each argument that is not a switch is taken as the name, so the last one wins: {"/a", "bob",
// "jim"} gives askForName and "JIM". A lone "-" or "/" is shorter than two characters and is taken
// as a name too.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (const std::string& argument : arguments) {
    if (argument.size() >= 2 && (argument[0] == '-' || argument[0] == '/')) {
      // Only the second character is looked at, so "-Axyz" acts as "-a".
      switch (platform::UpperAnsi(argument[1])) {
        case 'A': line.askForName = true; break;
        case 'E': line.noEncryption = true; break;
        case 'P': line.hidePreferences = true; break;
        case 'U': line.showChangeUser = true; break;
        default: break;  // other switches are ignored
      }
    } else {
      line.userName = GivenUserName(argument);
    }
  }
  return line;
}

// The text is cut to kUserNameRoom (15) characters before it is upper-cased.
std::string GivenUserName(std::string_view text) { return platform::UpperAnsi(text.substr(0, kUserNameRoom)); }

std::string NetworkUserName() { return platform::LoginName().substr(0, kUserNameRoom); }

std::string NotAValidUserText(const std::string& name) { return "\"" + name + "\" is not a valid user name!"; }

std::string PasswordUncheckedText(const std::string& name, int code) {
  return "The password of " + name + " cannot be checked: " + std::string(mailstore::kMailboxIniName) +
         " cannot be read.\r\r" + mailstore::IoErrorText(code);
}

bool PasswordAccepted(const std::string& typed, const std::string& stored, const std::string& supervisor) {
  return typed == stored || (!supervisor.empty() && typed == supervisor);
}

NameCheck CheckUserName(mailstore::TMail& mail, const std::string& name, std::string& stored) {
  // This operation object lives until the function returns, so it spans both the registry lookup
  // and the password read.
  const mailstore::TMail::Operation operation(mail);
  // A name with a path in it can have no mailbox, registry or not.
  int registryCode = platform::kOk;
  // The name test comes first, so IsKnownUser is never reached for a name with a path in it, and
  // registryCode then stays kOk.
  if (!mailstore::IsMailboxUserName(name) || !mailstore::IsKnownUser(mail, name, &registryCode)) {
    // Where the Mail Directory cannot be reached, or its registry read, no
    // name is known: that is what the user needs to hear.
    mail.Ui().ShowAlert(mailstore::kProgramTitle,
                        !mailstore::MailDirectoryReachable(mail) ? mailstore::NotReachableMessage(mail.MailDir())
                        : registryCode != platform::kOk        ? mailstore::RegistryProblemText(registryCode)
                                                               : NotAValidUserText(name));
    return NameCheck::kRefused;
  }
  int passwordCode = platform::kOk;
  stored = mailstore::ReadUserPassword(mail, name, &passwordCode);
  if (passwordCode != platform::kOk) {
    // Nobody is let in on a file that says nothing.
    mail.Ui().ShowAlert(mailstore::kProgramTitle, PasswordUncheckedText(name, passwordCode));
    return NameCheck::kRefused;
  }
  // An empty stored password lets the user in without asking for one.
  return stored.empty() ? NameCheck::kAccepted : NameCheck::kNeedsPassword;
}

bool IdentifyUser(mailstore::TMail& mail, UserNameForm& form, std::string& name, std::string& password) {
  try {
    std::string stored;
    // An empty proposed name goes to the Name page without any alert being shown.
    const NameCheck check = name.empty() ? NameCheck::kRefused : CheckUserName(mail, name, stored);
    if (check == NameCheck::kAccepted) {
      password.clear();
      return true;  // a known user without a password is not asked
    }
    if (check == NameCheck::kNeedsPassword) {
      form.OpenOnPasswordPage(name, stored);
    } else {
      name.clear();
      form.OpenOnNamePage();
    }
    return form.Execute(name, password);
  } catch (...) {
    mail.Ui().ReportException(mailstore::MailError::FromCurrentException());
    return false;
  }
}

std::string ProposedUserName(const CommandLine& commandLine) {
  // A given name wins even with A; with A and no name, the empty result makes IdentifyUser open
  // the Name page.
  if (!commandLine.userName.empty() || commandLine.askForName) return commandLine.userName;
  return NetworkUserName();
}

}  // namespace shell
