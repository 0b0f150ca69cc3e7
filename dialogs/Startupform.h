// The start-up splash, which doubles as the About window: program name,
// version, logo and a contact line, on a small borderless window. A brand can
// replace the logo and the contact line by files in its picture folder.
#pragma once

#include <QDialog>

#include <string>

class QFrame;
class QLabel;
class QTimer;

class TStartUpForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int kStartupMilliseconds = 1000;
    // Shown when the brand folder has no contact line of its own.
    static constexpr const char* kLicenceLine = "Free software: GNU GPL version 3 or later. No warranty.";
    static constexpr const char* kDesignContactLine = "support@setwright.example  -  www.setwright.example";

    TStartUpForm(QWidget* owner, int brandNumber, const std::string& versionText);

    // Set at construction: clicks and keys do nothing and showing starts the
    // display timer. The About window clears it, so a click or key closes it.
    bool startUp = true;

    // True from the splash being shown until its display time is over.
    bool StartupTimerActive() const;

    QFrame* shpBackground = nullptr;
    QLabel* lblWindowTop = nullptr;
    QLabel* lblProgramName = nullptr;
    QLabel* lblProgramVersion = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblMailUrl = nullptr;
    // The terms the program is given under, for whoever passes a copy on.
    QLabel* lblLicence = nullptr;
    QLabel* lblWindowBottom = nullptr;
    QTimer* timerStartup = nullptr;

signals:
    // The display time is over (the timer has switched itself off).
    void startupTimeOver();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormKeyPress();
    void timerStartupTimer();
    void lblWindowTopClick();
    void centreOnOwner();

    int brandNumber_;
    std::string versionText_;
};
