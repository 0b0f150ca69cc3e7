// "Scan for devices": finds the instruments on the port set in Port Setup when
// their slave address (or speed, or framing) is not known, lists what answered
// and, on "Use", takes the chosen one's line into Port Setup and connects.
// The scan runs as every read does: each probe waits for its answer while the
// window's events go on, so the window draws its progress and Cancel ends the
// probe under way at once.
#pragma once

#include "controller/BusScan.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace modbus {
class TModbus;
}

namespace portsetup {

class ScanWindow : public QDialog {
    Q_OBJECT
public:
    ScanWindow(QWidget* parent, modbus::TModbus& modbus);
    ~ScanWindow() override;

    bool scanning() const { return scan_ != nullptr; }
    const std::vector<controller::FoundDevice>& found() const { return found_; }

    void StartClick();
    void CancelClick();
    // Takes the selected device's line and address into Port Setup, closes and
    // has the program connect to it.
    void UseClick();

    // What the window's summary says when nothing answered: the scan's report and what else to try.
    static QString noneFoundText(const controller::BusScan& scan, const controller::ScanRequest& request);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildControls();
    void showPort();
    void showEstimate();
    void updateButtons();
    void showStep(const controller::ScanStep& step);
    void addFound(const controller::FoundDevice& device);
    // The outcome below the list; `problem` shows it as one.
    void say(const QString& text, bool problem);
    void fitHeight();
    controller::ScanRequest request() const;

    modbus::TModbus& modbus_;
    controller::BusScan* scan_ = nullptr;
    std::vector<controller::FoundDevice> found_;
    bool closeWhenStopped_ = false;

    QLabel* PortLabel = nullptr;
    QSpinBox* FirstAddressSpin = nullptr;
    QSpinBox* LastAddressSpin = nullptr;
    QCheckBox* OtherSpeedsCheckBox = nullptr;
    QCheckBox* BothFramingsCheckBox = nullptr;
    QLabel* EstimateLabel = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QProgressBar* ScanProgress = nullptr;
    QLabel* StepLabel = nullptr;
    QTreeWidget* FoundList = nullptr;
    QLabel* ResultLabel = nullptr;
    QPushButton* UseButton = nullptr;
    QPushButton* CloseButton = nullptr;
};

// Opens the scan window over `from` for the master `modbus`, or brings the one
// open to the front; it does not wait for the window to close. The rest of
// the program waits while it is open. Returns the window.
ScanWindow* showScanWindow(QWidget* from, modbus::TModbus& modbus);

}  // namespace portsetup
