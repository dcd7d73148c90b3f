/*
 * Asks the user for files to open or save and writes a text view to a file. Each function uses the
 * system's dialog or the program's own selector, depending on prefs.windowsFileSelector. The own
 * selector's directory and mask are written back to the preferences even when it is cancelled. The
 * system save dialog instead remembers its last file in a function-local static. Saving goes
 * through ChooseFileToSave, which asks before replacing a file, and then either copies the
 * viewer's file byte for byte or writes StoredText.
 */
#include "fileselector/FileCommands.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTextBlock>

#include "fileselector/FileSelectorDialog.h"
#include "mailstore/IoErrorText.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "shell/AnsiText.h"
#include "widgets/TextViewer.h"

namespace fileselector {

namespace {

constexpr const char* kAllFiles = "All Files (*)";

// The system's save dialog remembers its last file between uses.
QString& LastSaveDialogFile() {
  static QString file;
  return file;
}

std::string DirectoryOf(const QString& file) { return platform::DirectoryPart(file.toStdString()); }

}  // namespace

bool ChooseFileToOpen(QString& fileName, shell::Preferences& prefs, mailstore::UserInteraction& ui, QWidget* parent) {
  fileName.clear();
  const QString title = QStringLiteral("Select a File");
  if (!prefs.windowsFileSelector) {
    QString directory = QString::fromStdString(prefs.loadDir), mask = QString::fromStdString(prefs.loadMask);
    const bool chosen = ChooseFile(title, directory, mask, fileName, ui, parent);
    // The own selector's directory and mask are stored even when it is cancelled, so the next use
    // starts where the user left it.
    prefs.loadDir = directory.toStdString();
    prefs.loadMask = mask.toStdString();
    return chosen;
  }
  fileName = QFileDialog::getOpenFileName(parent, title, QString::fromStdString(prefs.loadDir), kAllFiles);
  // An empty name from the system dialog means it was cancelled.
  if (fileName.isEmpty()) return false;
  prefs.loadDir = DirectoryOf(fileName);
  return true;
}

std::string StoredText(const QPlainTextEdit& source) {
  std::string out;
  for (QTextBlock block = source.document()->begin(); block.isValid(); block = block.next()) {
    out += shell::ToAnsi(block.text());
    // Every block, the last included, ends in CR LF; an empty document still has one block, so it
    // gives a single "\r\n".
    out += "\r\n";
  }
  return out;
}

bool ChooseFileToSave(QString& fileName, const QString& title, const QString& suggested, shell::Preferences& prefs,
                      mailstore::UserInteraction& ui, QWidget* parent) {
  QString file;
  if (prefs.windowsFileSelector) {
    file = QFileDialog::getSaveFileName(parent, title, suggested.isEmpty() ? LastSaveDialogFile() : suggested,
                                        kAllFiles, nullptr, QFileDialog::DontConfirmOverwrite);
    if (file.isEmpty()) return false;
    LastSaveDialogFile() = file;
  } else {
    QString directory = QString::fromStdString(prefs.saveDir), mask = QString::fromStdString(prefs.saveMask);
    // The own selector is given only the name part of the suggestion; the starting directory comes
    // from the preferences.
    file = QFileInfo(suggested).fileName();
    const bool chosen = ChooseFile(title, directory, mask, file, ui, parent);
    prefs.saveDir = directory.toStdString();
    prefs.saveMask = mask.toStdString();
    if (!chosen) return false;
  }
  const std::string target = file.toStdString();
  if (platform::FileExists(target) && !ui.AskUser(title.toStdString(), "Replace existing: " + target + "?"))
    return false;
  // On acceptance the save directory becomes the chosen file's, replacing the one the selector
  // browsed to.
  prefs.saveDir = DirectoryOf(file);
  fileName = file;
  return true;
}

QString SaveTextAs(const QPlainTextEdit& source, const QString& title, shell::Preferences& prefs,
                   mailstore::UserInteraction& ui, QWidget* parent) {
  QString file;
  // An empty suggestion makes the system dialog start from the last file it saved.
  if (!ChooseFileToSave(file, title, QString(), prefs, ui, parent)) return {};
  const std::string target = file.toStdString();
  const auto* viewer = qobject_cast<const widgets::TTextViewer*>(&source);
  int code = 0;
  if (viewer != nullptr && viewer->ShowsStoredFile()) {
    // A viewer that shows a stored file saves an exact copy of that file rather than the displayed
    // text.
    code = platform::CopyFileExact(viewer->FileName().toStdString(), target);
  } else {
    code = platform::WriteWholeFile(target, StoredText(source));
  }
  if (code != 0) {
    ui.ShowErrorText(mailstore::TextFileErrorText(code));
    return {};
  }
  return file;
}

}  // namespace fileselector
