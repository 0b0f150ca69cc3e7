// The communication monitor: every transaction of the master as a row (time,
// slave, function, registers, the bytes both ways, duration, tries, result in
// the master's words, what it was for) and stray input, with pause, clear,
// a filter, copy and save, and the summary since the last Clear. It only
// watches, so it may be open whatever the program is doing; it is not modal.
#pragma once

#include <QPointer>
#include <QWidget>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace monitor {

class TrafficFilter;
class TrafficLog;
class TrafficLook;

class CommunicationMonitor : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Communication monitor";
    static constexpr const char* kSettingsSection = "Monitor";

    // `settingsPath`: the settings file that keeps the window's place and size ("" keeps none).
    CommunicationMonitor(TrafficLog& log, std::string settingsPath, QWidget* parent = nullptr);
    ~CommunicationMonitor() override;

    // Shows the window, or brings it back to the front.
    void showMonitor();
    // The window the monitor first opens beside, when no place of its own was kept.
    void setOwner(QWidget* owner) { owner_ = owner; }

    TrafficFilter& filter() { return *filter_; }
    QTableView* table() const { return table_; }
    QString summaryText() const;

    // The rows shown, as the files hold them.
    std::string shownCsv() const;
    std::string shownText() const;
    // Writes the rows shown: CSV when the name ends ".csv", else text. False when the
    // file could not be written (the user has been told).
    bool saveTo(const std::string& path);
    void copySelection();
    void saveWithDialog();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void sizeColumns();
    void updateSummary();
    // False when no place was kept or the place kept is on no screen there is now.
    bool restoreGeometryFromSettings();
    void placeBesideOwner();
    void saveGeometryToSettings();

    TrafficLog& log_;
    std::string settingsPath_;
    TrafficFilter* filter_ = nullptr;
    TrafficLook* look_ = nullptr;
    QPointer<QWidget> owner_;
    bool geometryRestored_ = false;
    bool follow_ = true;

    QPushButton* btnPause_ = nullptr;
    QPushButton* btnClear_ = nullptr;
    QCheckBox* cbFailuresOnly_ = nullptr;
    QSpinBox* spinSlave_ = nullptr;
    QLineEdit* editFilter_ = nullptr;
    QPushButton* btnCopy_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* lblSummary_ = nullptr;
};

}  // namespace monitor
