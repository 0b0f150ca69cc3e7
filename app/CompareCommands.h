// The window's commands that answer "what differs, what was sent": compare
// the configuration with a file or with the device, and the connected
// instrument's change log. Items of the window's command menu with their
// shortcuts, and of the status strip's context menu; their lists stay open
// beside the window.
#pragma once

#include "controller/SessionMode.h"
#include "definitions/ValueOrigin.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <map>
#include <string>

class DataController;
class QAction;
class TEConfigForm;

namespace dialogs {
class ChangeLogDialog;
class CompareDialog;
}

namespace app {

class CompareCommands : public QObject {
    Q_OBJECT
public:
    explicit CompareCommands(TEConfigForm& window);
    ~CompareCommands() override;

    // Usable as the session allows: a configuration to compare, a device for its log.
    void updateStates(SessionMode sessionMode);

    void compareWithFile();
    void compareWithDevice();
    void showChangeLog();

    QAction* compareFileAction() const { return compareFile_; }
    QAction* compareDeviceAction() const { return compareDevice_; }
    QAction* changeLogAction() const { return changeLog_; }
    // Null until first shown.
    dialogs::CompareDialog* shownCompareDialog() const;
    dialogs::ChangeLogDialog* shownChangeLogDialog() const;

private:
    void addToStripMenu();
    // True when the device is of the configuration's model, or the user wants the comparison all the same.
    bool sameModelOrCompareAnyway(const DataController& device) const;
    dialogs::CompareDialog& compareDialog();
    // The list of what differs between the window's configuration and `other`, with a note beneath.
    void showComparison(DataController& other, const std::string& otherLabel, const std::string& otherHead,
                        const std::string& note);
    void takeValues(const QStringList& names);

    TEConfigForm& window_;
    QAction* compareFile_ = nullptr;
    QAction* compareDevice_ = nullptr;
    QAction* changeLog_ = nullptr;
    // The other side's values of the list shown, for "Take this value", and its column's name.
    std::map<std::string, ValueSnapshot> otherValues_;
    std::string otherHead_;
    QPointer<dialogs::CompareDialog> compareDialog_;
    QPointer<dialogs::ChangeLogDialog> changeLogDialog_;
};

}  // namespace app
