// TLogdataForm: the log data window. Lists the device's logbooks, reads one
// into the data area, saves it as CSV and clears a logbook on the device.
//
// A readout runs inside the click handler; the master's transactions keep
// the window alive meanwhile, so a second click or closing the window reaches
// the readout through the cancel flag. The device work itself is
// LogbookReader's; this class only draws it and asks the user.
#pragma once

#include "logdata/LogbookReader.h"

#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace modbus {
class ModbusLink;
}

namespace logdata {

class LogbookViews;

class TLogdataForm : public QWidget {
    Q_OBJECT
public:
    // `textRegisters`: how many registers the device's logbook texts take.
    TLogdataForm(modbus::ModbusLink& link, int textRegisters, QWidget* parent = nullptr);
    ~TLogdataForm() override;

    LogbookReader& reader() { return *reader_; }
    bool isReading() const { return reading_; }
    bool hasUnsavedData() const { return unsaved_; }
    // The lines of the data area, as they would be saved.
    const QStringList& dataLines() const { return lines_; }
    // The file name the save dialog offers next.
    const QString& saveFileName() const { return saveFileName_; }
    const std::vector<LogbookEntry>& logbooks() const { return entries_; }
    // The text, table and chart of the readout.
    LogbookViews& views() const { return *views_; }

    // The window's events.
    void FormShow();
    void btnReadDataClick();
    void Button3Click();
    void btnDeleteLogbookClick();
    void SpeedButton1Click();
    // The Port button is enabled exactly while `command` (the main window's Port Setup) is.
    void followPortSetupCommand(const QAction& command);
    void Button1Click();
    void Button4Click();
    bool ProbeRegisters();
    void ReadLogbook(const QString& name, int index);

signals:
    // The list of logbooks is filled (after the window was first shown).
    void logbooksListed();
    // A record line was added during a readout.
    void recordRead(long recordNumber, int recordCount);
    // The user asked to show or hide the Port Setup dialog; its owner answers.
    void portSetupToggleRequested();
    // The user asked for the communication monitor; its owner shows it.
    void monitorRequested();
    // The window is no longer shown (closed, or hidden by its owner).
    void windowHidden();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Sink;
    friend class Sink;

    void buildControls();
    QWidget* buildProbePanel();
    void appendLine(const QString& line);
    void clearLines();
    // Runs the save dialog and writes the data. False when the dialog was
    // cancelled or the file could not be written (the user has been told).
    bool saveWithDialog();
    void startReadout();
    void updateCommandStates();

    modbus::ModbusLink& link_;
    std::shared_ptr<LogbookReader> reader_;
    std::shared_ptr<Sink> sink_;
    std::unique_ptr<SingleTryScope> tries_;

    bool shownOnce_ = false;
    bool listing_ = false;
    bool reading_ = false;
    bool cancel_ = false;
    bool unsaved_ = false;
    bool closed_ = false;
    bool clearingSupported_ = false;
    QStringList lines_;
    QString saveFileName_ = QStringLiteral("*.csv");
    std::vector<LogbookEntry> entries_;

    QComboBox* cbLogLists_ = nullptr;
    QPushButton* btnReadData_ = nullptr;
    QPushButton* SaveButton_ = nullptr;
    QPushButton* btnDeleteLogbook_ = nullptr;
    QToolButton* SpeedButton1_ = nullptr;
    QToolButton* btnMonitor_ = nullptr;
    QLabel* lblHeader_ = nullptr;
    QLabel* lblProgress_ = nullptr;
    QPlainTextEdit* Memo3_ = nullptr;
    LogbookViews* views_ = nullptr;
    QWidget* pnlProbe_ = nullptr;
    QLineEdit* Edit2_ = nullptr;
    QLineEdit* Edit3_ = nullptr;
    QLineEdit* Edit4_ = nullptr;
    QLineEdit* Edit5_ = nullptr;
    QLineEdit* Edit6_ = nullptr;
    QLineEdit* Edit7_ = nullptr;
    QPlainTextEdit* Memo2_ = nullptr;
    QPushButton* Button1_ = nullptr;
    QPushButton* Button4_ = nullptr;
};

}  // namespace logdata
