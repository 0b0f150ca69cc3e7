/*
 * Builds the save-or-export dialog at fixed positions and turns the user's choice into settings on
 * the caller's save-file request, header texts and captions flag, then runs the caller's save or
 * print step. The radio buttons only decide which controls are enabled, and updateHeaderEdits
 * keeps the company and location edits and the captions box in step with them. Button1Click fills
 * the request for the chosen format and copies or clears the header texts before saveStep_ runs,
 * so the step finds a complete request. Both action buttons accept the dialog after their step;
 * Cancel rejects it and leaves the caller's values untouched.
 */
#include "dialogs/Saveform.h"

#include "dialogs/HelpSections.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/PrinterChoice.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QLabel* underlinedLabel(QWidget* parent, const char* text, const char* name, int x, int y)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setGeometry(x, y, 200, 18);
    return label;
}

QRadioButton* radio(QWidget* parent, const char* text, const char* name, int x, int y)
{
    auto* button = new QRadioButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, 200, 20);
    return button;
}

// A caption over its edit; the caption is the edit's buddy, so a screen
// reader names the edit by it.
QLineEdit* captionedEdit(QWidget* parent, const char* caption, const char* labelName, const char* editName, int y,
                         QLabel*& label)
{
    label = new QLabel(QString::fromLatin1(caption), parent);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setGeometry(16, y, 280, 18);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setGeometry(16, y + 18, 278, 24);
    edit->setAccessibleName(label->text());
    label->setBuddy(edit);
    return edit;
}

}  // namespace

TSaveExportForm::TSaveExportForm(QWidget* owner, std::string* location, std::string* company,
                                 platform::FileRequest* saveDialog, std::function<void()> saveStep,
                                 bool* withCaptions, std::function<void()> printStep)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      location_(location),
      company_(company),
      saveDialog_(saveDialog),
      saveStep_(std::move(saveStep)),
      withCaptions_(withCaptions),
      printStep_(std::move(printStep))
{
    setObjectName("TSaveExportForm");
    setWindowTitle("Save or export configuration");
    dialogs::helpOnF1(this, dialogs::help::kSaveExport);
    setModal(true);
    setFixedSize(330, 382);

    gbSaveConfig = new QGroupBox(" Save configuration ", this);
    gbSaveConfig->setObjectName("gbSaveConfig");
    gbSaveConfig->setGeometry(10, 8, 310, 290);
    Label1 = underlinedLabel(gbSaveConfig, "Save configuration:", "Label1", 16, 24);
    rbSaveKVC = radio(gbSaveConfig, "Save to .kvc", "rbSaveKVC", 24, 44);
    lblExport = underlinedLabel(gbSaveConfig, "Export configuration:", "lblExport", 16, 76);
    rbExportCSV = radio(gbSaveConfig, "Export to .csv", "rbExportCSV", 24, 96);
    rbExportTXT = radio(gbSaveConfig, "Export to .txt", "rbExportTXT", 24, 118);
    cbWithCaptions = new QCheckBox("with captions and units", gbSaveConfig);
    cbWithCaptions->setObjectName("cbWithCaptions");
    cbWithCaptions->setGeometry(44, 138, 240, 20);
    rbExportPrint = radio(gbSaveConfig, "Report (.pdf)", "rbExportPrint", 24, 162);
    // Save to .kvc is the starting choice, so once updateHeaderEdits runs below, the header edits
    // and the captions box start disabled.
    rbSaveKVC->setChecked(true);

    tfCompany = captionedEdit(gbSaveConfig, "Company name", "Label2", "tfCompany", 190, Label2);
    tfLocation = captionedEdit(gbSaveConfig, "Device location", "Label3", "tfLocation", 236, Label3);
    // The texts last used: a day's exports on one site are typed once.
    tfCompany->setText(QString::fromStdString(*company_));
    tfLocation->setText(QString::fromStdString(*location_));

    Button1 = new QPushButton("Save configuration", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(10, 308, 150, 28);
    Button1->setDefault(true);
    btnPrintReport = new QPushButton(QString::fromUtf8("Print report\u2026"), this);
    btnPrintReport->setObjectName("btnPrintReport");
    btnPrintReport->setGeometry(10, 344, 150, 28);
    btnPrintReport->setAccessibleName("Print report");
    // Printing needs both a print step and a printer; printerInstalled goes through the installed
    // PrinterChoice, so a test decides this without a real printer.
    const bool canPrint = printStep_ && dialogs::printerInstalled();
    btnPrintReport->setEnabled(canPrint);
    btnPrintReport->setToolTip(canPrint ? "Prints the as-left report with the company name and device location."
                                        : "No printer is installed.");
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(230, 308, 90, 28);

    // clicked fires for a user click or click(), not for setChecked, so the starting check above
    // does not run updateHeaderEdits; the explicit call below does that once.
    connect(rbSaveKVC, &QRadioButton::clicked, this, [this] { rbSaveKVCClick(); });
    connect(rbExportCSV, &QRadioButton::clicked, this, [this] { rbExportCSVClick(); });
    connect(rbExportTXT, &QRadioButton::clicked, this, [this] { rbExportTXTClick(); });
    connect(rbExportPrint, &QRadioButton::clicked, this, [this] { rbExportPrintClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(btnPrintReport, &QPushButton::clicked, this, [this] { btnPrintReportClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    updateHeaderEdits();

    // Centres on the owner. An owner centred at (600, 400) puts the top-left of this 330 by 382
    // dialog at (600 - 164, 400 - 190) = (436, 210).
    if (owner != nullptr) move(owner->geometry().center() - rect().center());
}

void TSaveExportForm::updateHeaderEdits()
{
    // Every choice but .kvc enables the header edits, the report included.
    const bool exporting = !rbSaveKVC->isChecked();
    tfCompany->setEnabled(exporting);
    tfLocation->setEnabled(exporting);
    // Only a table export has columns to add; a report always names captions and units.
    cbWithCaptions->setEnabled(rbExportCSV->isChecked() || rbExportTXT->isChecked());
}

void TSaveExportForm::Button1Click()
{
    // saveDialog_ must not be null; the request is filled before saveStep_ runs so the step uses
    // the chosen format.
    platform::FileRequest& dialog = *saveDialog_;
    if (rbSaveKVC->isChecked()) {
        // A configuration file carries no report header.
        company_->clear();
        location_->clear();
        dialog.defaultSuffix = "kvc";
        dialog.fileName = "*.kvc";
        dialog.filter = "Configuration (*.kvc);;Any file (*)";
    } else if (rbExportTXT->isChecked()) {
        dialog.defaultSuffix = "txt";
        dialog.fileName = "*.txt";
        dialog.filter = "Text files (*.txt);;Any file (*)";
        // The edit texts reach the caller only for an export or a report, and headerTextsUsed_
        // records that they did.
        copyHeaderTexts();
    } else if (rbExportCSV->isChecked()) {
        dialog.defaultSuffix = "csv";
        dialog.fileName = "*.csv";
        dialog.filter = "Comma separated (*.csv);;Any file (*)";
        copyHeaderTexts();
    } else if (rbExportPrint->isChecked()) {
        dialog.defaultSuffix = "pdf";
        dialog.fileName = "*.pdf";
        dialog.filter = "Report (*.pdf);;Any file (*)";
        copyHeaderTexts();
    }
    // A disabled box counts as unchecked, so a tick left from a table export does not reach a .kvc
    // save or a report.
    if (withCaptions_ != nullptr) *withCaptions_ = cbWithCaptions->isEnabled() && cbWithCaptions->isChecked();
    // The dialog closes as accepted once the step returns, whatever the step did.
    if (saveStep_) saveStep_();
    accept();
}

void TSaveExportForm::copyHeaderTexts()
{
    *company_ = tfCompany->text().toStdString();
    *location_ = tfLocation->text().toStdString();
    headerTextsUsed_ = true;
}

void TSaveExportForm::btnPrintReportClick()
{
    // As with a save: texts typed for an export and then turned off stay out of the header.
    if (tfCompany->isEnabled()) {
        copyHeaderTexts();
    } else {
        company_->clear();
        location_->clear();
    }
    // The print step reads the header texts set just above; headerTextsUsed_ becomes true only on
    // the branch that copied them.
    if (printStep_) printStep_();
    accept();
}

// Rejecting leaves location_, company_, the request and the captions flag as they were.
void TSaveExportForm::btnCancelClick() { reject(); }
