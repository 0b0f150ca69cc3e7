// The question the save command asks first: save a configuration file, or
// export it as CSV, text or an as-left report (PDF) with a company name and a
// device location in its header, or print that report. It prepares the main window's save-file request and runs the main
// window's save step, then closes, whether or not a file was written.
#pragma once

#include "platform/MessageSeam.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TSaveExportForm : public QDialog {
    Q_OBJECT
public:
    // `location` and `company` are the main window's export texts, `saveDialog`
    // its save-file request, `saveStep` its save step and `withCaptions` its
    // choice of a readable export; none is owned. `printStep` prints the report
    // with the header texts; without it, or without a printer, there is nothing to print on.
    // The edits start with the texts `location` and `company` hold; they are handed back
    // (and `headerTextsUsed()` is true) only for an export or a report, else both are cleared.
    TSaveExportForm(QWidget* owner, std::string* location, std::string* company, platform::FileRequest* saveDialog,
                    std::function<void()> saveStep, bool* withCaptions = nullptr,
                    std::function<void()> printStep = {});

    void rbSaveKVCClick() { updateHeaderEdits(); }
    void rbExportCSVClick() { updateHeaderEdits(); }
    void rbExportTXTClick() { updateHeaderEdits(); }
    void rbExportPrintClick() { updateHeaderEdits(); }
    void Button1Click();
    void btnPrintReportClick();
    void btnCancelClick();
    bool headerTextsUsed() const { return headerTextsUsed_; }

    QGroupBox* gbSaveConfig;
    QLabel* Label1;
    QRadioButton* rbSaveKVC;
    QLabel* lblExport;
    QRadioButton* rbExportCSV;
    QRadioButton* rbExportTXT;
    QRadioButton* rbExportPrint;
    QCheckBox* cbWithCaptions;
    QLabel* Label2;
    QLineEdit* tfCompany;
    QLabel* Label3;
    QLineEdit* tfLocation;
    QPushButton* Button1;
    QPushButton* btnPrintReport;
    QPushButton* btnCancel;

private:
    void updateHeaderEdits();
    void copyHeaderTexts();

    std::string* location_;
    std::string* company_;
    platform::FileRequest* saveDialog_;
    std::function<void()> saveStep_;
    bool* withCaptions_;
    std::function<void()> printStep_;
    bool headerTextsUsed_ = false;
};
