/*
 * Routes both printer questions through one installed PrinterChoice: a member that is set answers
 * in place of the system, and an empty member falls back to Qt's printer list or print dialog.
 */
#include "dialogs/PrinterChoice.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace dialogs {

namespace {

PrinterChoice& installed()
{
    // A function-local static starts with both members empty, so the system's way holds until
    // something is installed.
    static PrinterChoice choice;
    return choice;
}

}  // namespace

PrinterChoice installPrinterChoice(PrinterChoice choice) { return std::exchange(installed(), std::move(choice)); }

bool printerInstalled()
{
    if (installed().anyInstalled) return installed().anyInstalled();
    return !QPrinterInfo::availablePrinters().isEmpty();
}

bool choosePrinter(QPrinter& printer, QWidget* parent)
{
    if (installed().choose) return installed().choose(printer, parent);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle("Print report");
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace dialogs
