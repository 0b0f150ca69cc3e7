// The one way the program looks for printers and asks the user for one. The
// window asks the system and shows its print dialog; tests install answers of
// their own, so no real dialog ever opens under a test.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace dialogs {

struct PrinterChoice {
    // Whether any printer is there to send a job to.
    std::function<bool()> anyInstalled;
    // Sets `printer` up as the user chose it; false when the user cancelled.
    std::function<bool(QPrinter& printer, QWidget* parent)> choose;
};

// Installs `choice` and returns the previous one; an empty member restores the system's way.
PrinterChoice installPrinterChoice(PrinterChoice choice);

bool printerInstalled();
bool choosePrinter(QPrinter& printer, QWidget* parent);

}  // namespace dialogs
