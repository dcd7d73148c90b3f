// The Print dialog as the user fills it in.
#include <QtTest>

#include "printing/PrintDialog.h"
#include "support/Accessible.h"
#include "support/Modal.h"
#include "support/RecordingDevice.h"

using testing_support::FakePrinters;
using testing_support::WhenModal;

class TestPrintDialog : public QObject {
  Q_OBJECT

  shell::TPrinterOptions Options() {
    // The footer and margins are left at the TPrinterOptions defaults, which fillsFromTheOptions
    // expects to read as "Page &p", 0.75 and 0.50.
    shell::TPrinterOptions options;
    options.name = "Mail From ALICE";
    options.header = "&F";
    options.copies = 2;
    return options;
  }

 private slots:
  void everyControlHasAName() {
    FakePrinters printers;
    printing::TPrintDialog dialog(printers);
    dialog.Fill(Options());
    // The list is computed a second time only to name the offending controls in the failure
    // message.
    QVERIFY2(testing_support::ControlsWithoutNames(&dialog).isEmpty(), qPrintable(testing_support::ControlsWithoutNames(&dialog).join(", ")));
  }

  void fillsFromTheOptions() {
    FakePrinters printers;
    printing::TPrintDialog dialog(printers);
    shell::TPrinterOptions options = Options();
    dialog.Fill(options);
    // The prompt quotes the options' name and adds the current printer's name from FakePrinters.
    QCOMPARE(dialog.Prompt->text(), QString("\"Mail From ALICE\" to Office Laser"));
    // With printSelected off, the selection box is both disabled and unchecked.
    QVERIFY(!dialog.PrintSelected->isEnabled());
    QVERIFY(!dialog.PrintSelected->isChecked());
    QCOMPARE(dialog.Copies->text(), QString("2"));
    QCOMPARE(dialog.Head->text(), QString("&F"));
    QCOMPARE(dialog.Foot->text(), QString("Page &p"));
    QCOMPARE(dialog.LMar->text(), QString("0.75"));
    QCOMPARE(dialog.TMar->text(), QString("0.50"));
    QVERIFY(dialog.Inches->isChecked());
    QVERIFY(dialog.WrapLines->isChecked());
    QCOMPARE(dialog.OkButton->text(), QString("Print"));
    QVERIFY(dialog.OkButton->isDefault());
    // The dialog is expected to open at a fixed size.
    QCOMPARE(dialog.size(), QSize(360, 339));

    // Filled in centimetres, the boxes keep the stored numbers.
    options.unitOfMeasure = 1;
    options.printSelected = true;
    dialog.Fill(options);
    QVERIFY(dialog.Centimeters->isChecked());
    // Only the unit radio button changes when filling; the margin text is not converted.
    QCOMPARE(dialog.LMar->text(), QString("0.75"));
    QVERIFY(dialog.PrintSelected->isEnabled());
    QVERIFY(dialog.PrintSelected->isChecked());
  }

  void boxesTakeOnlyTheirCharacters() {
    FakePrinters printers;
    printing::TPrintDialog dialog(printers);
    dialog.Fill(Options());
    dialog.LMar->clear();
    // The margin box accepts digits and the point. The letter, the comma and the minus are refused
    // as they are typed.
    QTest::keyClicks(dialog.LMar, "1a,.5-");
    QCOMPARE(dialog.LMar->text(), QString("1.5"));
    QTest::keyClick(dialog.LMar, Qt::Key_Backspace);
    QCOMPARE(dialog.LMar->text(), QString("1."));
    QTest::keyClicks(dialog.LMar, "2345");
    // Of "2345" only "234" fits, since the box holds five characters at most.
    QCOMPARE(dialog.LMar->text(), QString("1.234"));  // five characters at most
    dialog.Copies->clear();
    QTest::keyClicks(dialog.Copies, "1.5x0");
    // The copies box takes digits only, so the point and the letter are dropped.
    QCOMPARE(dialog.Copies->text(), QString("150"));
  }

  void switchingTheUnitConvertsTheMargins() {
    FakePrinters printers;
    printing::TPrintDialog dialog(printers);
    dialog.Fill(Options());
    // The dialog is shown and exposed before the clicks so that they reach the radio buttons.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.LMar->setText("1");
    dialog.RMar->setText("");
    QTest::mouseClick(dialog.Centimeters, Qt::LeftButton);
    QCOMPARE(dialog.LMar->text(), QString("2.54"));
    // An empty margin converts as 0.
    QCOMPARE(dialog.RMar->text(), QString("0.00"));
    // The top margin still has its filled value of 0.50, which converts to 1.27.
    QCOMPARE(dialog.TMar->text(), QString("1.27"));
    QTest::mouseClick(dialog.Inches, Qt::LeftButton);
    QCOMPARE(dialog.LMar->text(), QString("1.00"));
  }

  void printWritesTheEntriesBack() {
    FakePrinters printers;
    shell::TPrinterOptions options = Options();
    // WhenModal runs this callback once ExecutePrintDialog has opened the dialog modally; the
    // callback changes the entries and then accepts the dialog.
    WhenModal([](QWidget* modal) {
      auto* dialog = qobject_cast<printing::TPrintDialog*>(modal);
      QVERIFY(dialog);
      dialog->Centimeters->setChecked(true);
      dialog->Copies->setText("1500");
      dialog->LMar->setText(" 1. 2");
      dialog->BMar->setText("");
      dialog->Head->setText("&D");
      dialog->Foot->clear();
      dialog->WrapLines->setChecked(false);
      QTest::keyClick(dialog->Head, Qt::Key_Return);  // the default button
    });
    QVERIFY(printing::ExecutePrintDialog(options, printers));
    QCOMPARE(options.copies, 999);
    // " 1. 2" reads as 1.2 with its blanks skipped. It is stored as typed even though centimetres
    // were chosen.
    QCOMPARE(options.leftMargin, 1.2);
    QCOMPARE(options.bottomMargin, 0.0);
    QCOMPARE(options.header, std::string("&D"));
    QCOMPARE(options.footer, std::string());
    QVERIFY(!options.wrapLines);
    QCOMPARE(options.unitOfMeasure, 1);
    // The dialog never changes the name.
    QCOMPARE(options.name, std::string("Mail From ALICE"));
  }

  void cancelChangesNothing() {
    FakePrinters printers;
    shell::TPrinterOptions options = Options();
    WhenModal([](QWidget* modal) {
      auto* dialog = qobject_cast<printing::TPrintDialog*>(modal);
      QVERIFY(dialog);
      dialog->Copies->setText("7");
      dialog->Head->setText("changed");
      // Escape rejects the dialog, so ExecutePrintDialog returns false and writes none of the
      // edited entries back.
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QVERIFY(!printing::ExecutePrintDialog(options, printers));
    QCOMPARE(options.copies, 2);
    QCOMPARE(options.header, std::string("&F"));
  }

  void setupNamesTheNewPrinter() {
    FakePrinters printers;
    printing::TPrintDialog dialog(printers);
    dialog.Fill(Options());
    dialog.SetupButton->click();
    // The setup button runs the printers' setup exactly once.
    QCOMPARE(printers.setups, 1);
    // The prompt is rebuilt with the printer that setup chose.
    QCOMPARE(dialog.Prompt->text(), QString("Mail From ALICE to Second Floor"));
  }
};

QTEST_MAIN(TestPrintDialog)
#include "tst_print_dialog.moc"
