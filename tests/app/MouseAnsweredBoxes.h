// The program's boxes as the program shows them (real dialogs through the
// window's message handler), answered as a person answers them: by a mouse
// click on a button, once the box has shown. Before it answers, it notes
// whether the box was the active window and which visible windows of the
// program would cover it: any that stays on top of other windows while the
// box does not (the window manager keeps such a window above the box).
#pragma once

#include "app/MessageBoxHandler.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <vector>

namespace apptest {

struct AnsweredBox {
    QString title;
    QString text;
    bool active = false;
    QStringList coveredBy;  // object names of the windows over it
    bool answered = false;
};

class MouseAnsweredBoxes {
public:
    explicit MouseAnsweredBoxes(std::vector<QMessageBox::StandardButton> answers) : answers_(std::move(answers))
    {
        previous_ = platform::installMessageHandler(&handler_);
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(10);
    }
    ~MouseAnsweredBoxes() { platform::installMessageHandler(previous_); }

    const std::vector<AnsweredBox>& boxes() const { return boxes_; }
    // Each box is grabbed to "<name>-<n>.png" before it is answered.
    void grabAs(const QString& name) { screenshotName_ = name; }

    // The windows of the program that would be drawn over `box`.
    static QStringList windowsOver(const QWidget& box)
    {
        QStringList over;
        const bool boxOnTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (window == &box || !window->isVisible()) continue;
            if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip) continue;
            if (!window->frameGeometry().intersects(box.frameGeometry())) continue;
            if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && !boxOnTop)
                over << (window->objectName().isEmpty() ? window->windowTitle() : window->objectName());
        }
        return over;
    }

private:
    void look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box == current_) return;
        if (!waiting_.isValid()) waiting_.start();
        // Activation follows the show; give it a moment before judging.
        if (QApplication::activeWindow() != box && waiting_.elapsed() < 2000) return;
        waiting_.invalidate();
        current_ = box;
        AnsweredBox seen;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.active = QApplication::activeWindow() == box;
        seen.coveredBy = windowsOver(*box);
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        if (next_ < answers_.size()) answer = answers_[next_++];
        QAbstractButton* button = answer != QMessageBox::NoButton ? box->button(answer) : box->defaultButton();
        if (button == nullptr && !box->buttons().isEmpty()) button = box->buttons().constFirst();
        seen.answered = button != nullptr;
        boxes_.push_back(seen);
        if (!screenshotName_.isEmpty())
            testsupport::saveScreenshot(box, screenshotName_ + "-" + QString::number(boxes_.size()));
        if (button != nullptr) QTest::mouseClick(button, Qt::LeftButton);
    }

    app::MessageBoxHandler handler_;
    platform::MessageHandler* previous_ = nullptr;
    std::vector<QMessageBox::StandardButton> answers_;
    std::size_t next_ = 0;
    std::vector<AnsweredBox> boxes_;
    QPointer<QMessageBox> current_;
    QElapsedTimer waiting_;
    QString screenshotName_;
    QTimer poll_;
};

}  // namespace apptest
