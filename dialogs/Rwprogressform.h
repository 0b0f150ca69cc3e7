// TRWProgress: the small window that shows a configuration read or write as it
// runs (the current menu, a bar for its parameters, a bar for the menus, a
// Cancel button) and at the end its result with a success or error picture.
// The state and texts are ProgressView's; this class only draws them.
#pragma once

#include "controller/ProgressView.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class TRWProgress : public QWidget, public ProgressView {
    Q_OBJECT
public:
    TRWProgress(QWidget* owner, int menuCount, bool readMode);

    QLabel* lblCurrentMenu = nullptr;
    QProgressBar* pbCurrentMenu = nullptr;
    QLabel* lblOverall = nullptr;
    QProgressBar* pbOverall = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* imgSuccessFail = nullptr;
    QPushButton* btnCancelRW = nullptr;

    void btnCancelRWClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void refresh() override;
    void showWindow() override;
    void closeWindow() override;

private:
    void centreOnOwner();
    void fitResultText();
};

// Makes every progress window of the controllers a TRWProgress owned by
// `owner` (the main window); returns the factory it replaces.
ProgressViewFactory installTRWProgressFactory(QWidget* owner);
