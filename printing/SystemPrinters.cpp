/*
 * Loads the print module on first need and forwards the printer calls to it, falling back to a
 * "not available" message built from the load error when the module cannot be loaded.
 */
#include "printing/SystemPrinters.h"

#include <QFileDialog>

#include "mailstore/MailError.h"
#include "mailstore/UserInteraction.h"
#include "printing/PrintModule.h"
#include "widgets/MessageDialogs.h"
#include "widgets/ProgramModule.h"

namespace printing {
namespace {

QString AskPdfFile(QWidget* parent, const QString& suggested) {
  return QFileDialog::getSaveFileName(parent, QStringLiteral("Print to a PDF File"), suggested,
                                      QStringLiteral("PDF Files (*.pdf)"));
}

[[noreturn]] void PrinterFailed(const std::string& message) { throw mailstore::MailError::Other(message); }

QString NotAvailable(const QString& error) { return QStringLiteral("Printing is not available.\r\r") + error; }

}  // namespace

SystemPrinters::SystemPrinters() : chooser_(AskPdfFile) {}
SystemPrinters::~SystemPrinters() = default;

SystemPrinterAccess* SystemPrinters::Module() {
  if (!tried_) {
    // Set before loading, so a failing module is tried only once per object and later calls reuse
    // error_.
    tried_ = true;
    const auto make =
        reinterpret_cast<MakeSystemPrinters>(widgets::ProgramModuleFunction(kPrintModule, kMakeSystemPrinters, error_));
    if (make != nullptr) {
      // PrinterFailed makes the module's printer failures throw the program's MailError; the
      // chooser set so far goes with it.
      module_.reset(make(PrinterFailed));
      module_->SetPdfFileChooser(chooser_);
    }
  }
  return module_.get();
}

void SystemPrinters::SetPdfFileChooser(PdfFileChooser chooser) {
  chooser_ = std::move(chooser);
  // A module already loaded gets the new chooser at once; otherwise Module passes it on when it
  // loads.
  if (module_) module_->SetPdfFileChooser(chooser_);
}

QString SystemPrinters::CurrentPrinterName() {
  SystemPrinterAccess* printers = Module();
  return printers != nullptr ? printers->CurrentPrinterName() : kPdfFileName;
}

void SystemPrinters::RunSetupDialog(QWidget* parent) {
  if (SystemPrinterAccess* printers = Module()) printers->RunSetupDialog(parent);
  else widgets::ShowAlert(mailstore::kProgramTitle, NotAvailable(error_));
}

std::unique_ptr<PrintDevice> SystemPrinters::OpenPrinter(const QString& name, QWidget* parent) {
  SystemPrinterAccess* printers = Module();
  // Setup only shows an alert, but a print run cannot go on without a device, so this throws
  // MailError with the same message.
  if (printers == nullptr) throw mailstore::MailError::Other(NotAvailable(error_).toStdString());
  return printers->OpenPrinter(name, parent);
}

}  // namespace printing
