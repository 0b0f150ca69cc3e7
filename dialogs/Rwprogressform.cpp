/*
 * Draws a ProgressView's state in a fixed-size tool window that stays on top. The constructor
 * builds two label-and-bar pairs for the running phase, and a picture with a wrapped title for the
 * result, all at fixed positions. It then calls refresh once so the controls show the starting
 * state. refresh copies every text and bar from ProgressView and, when ShowsResult is true, swaps
 * the running controls for the result controls; fitResultText then grows the window downwards to
 * fit the title. installTRWProgressFactory makes the controllers' progress windows instances of
 * this class.
 */
#include "dialogs/Rwprogressform.h"

#include "dialogs/HelpSections.h"
#include "dialogs/HelpWindow.h"
#include "platform/ProgramDirectory.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kWidth = 370;
constexpr int kHeight = 148;
constexpr int kMargin = 16;

void setBar(QProgressBar* bar, const ProgressView::Bar& state)
{
    // The range is set before the value because QProgressBar ignores a value outside its current
    // range, so a position beyond an old, smaller maximum would be dropped.
    bar->setRange(0, state.maximum);
    bar->setValue(state.position);
}

}  // namespace

TRWProgress::TRWProgress(QWidget* owner, int menuCount, bool readMode)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ProgressView(menuCount, readMode)
{
    setObjectName("TRWProgress");
    setFixedSize(kWidth, kHeight);
    // 370 - 2 * 16 = 338 pixels, the width every control shares.
    const int inner = kWidth - 2 * kMargin;

    lblCurrentMenu = new QLabel(QString::fromStdString(CurrentMenuText()), this);
    lblCurrentMenu->setObjectName("lblCurrentMenu");
    lblCurrentMenu->setGeometry(kMargin, 10, inner, 18);
    pbCurrentMenu = new QProgressBar(this);
    pbCurrentMenu->setObjectName("pbCurrentMenu");
    pbCurrentMenu->setGeometry(kMargin, 30, inner, 18);
    pbCurrentMenu->setTextVisible(false);

    lblOverall = new QLabel("Overall progress", this);
    lblOverall->setObjectName("lblOverall");
    lblOverall->setGeometry(kMargin, 58, inner, 18);
    pbOverall = new QProgressBar(this);
    pbOverall->setObjectName("pbOverall");
    pbOverall->setGeometry(kMargin, 78, inner, 18);
    pbOverall->setTextVisible(false);

    imgSuccessFail = new QLabel(this);
    imgSuccessFail->setObjectName("imgSuccessFail");
    imgSuccessFail->setAlignment(Qt::AlignCenter);
    // The picture and title cover the area the bars use; refresh shows one group and hides the
    // other, so they never appear together.
    imgSuccessFail->setGeometry(kMargin, 4, inner, 44);
    imgSuccessFail->hide();

    lblTitle = new QLabel(this);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setWordWrap(true);
    lblTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblTitle->setGeometry(kMargin, 50, inner, 52);
    lblTitle->hide();

    btnCancelRW = new QPushButton(this);
    btnCancelRW->setObjectName("btnCancelRW");
    // (370 - 90) / 2 = 140 centres the 90-pixel button.
    btnCancelRW->setGeometry((kWidth - 90) / 2, 110, 90, 28);
    connect(btnCancelRW, &QPushButton::clicked, this, &TRWProgress::btnCancelRWClick);

    refresh();
}

void TRWProgress::btnCancelRWClick()
{
    CancelOrCloseClicked();
}

// Escape answers as the button does, whichever control has the focus.
void TRWProgress::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Going through click() rather than the handler respects the button's state: a disabled
        // button ignores click(), so Escape does nothing then either.
        btnCancelRW->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TRWProgress::refresh()
{
    setWindowTitle(QString::fromStdString(WindowCaption()));
    dialogs::helpOnF1(this, dialogs::help::kProgress);
    lblCurrentMenu->setText(QString::fromStdString(CurrentMenuText()));
    setBar(pbCurrentMenu, MenuBar());
    setBar(pbOverall, OverallBar());
    // Qt takes CR LF as two line breaks; the texts keep them for every other front end.
    QString title = QString::fromStdString(TitleText());
    title.replace("\r\n", "\n");
    lblTitle->setText(title);
    btnCancelRW->setText(QString::fromStdString(ButtonCaption()));
    btnCancelRW->setToolTip(QString::fromStdString(ButtonHint()));

    const bool result = ShowsResult();
    lblCurrentMenu->setVisible(!result);
    pbCurrentMenu->setVisible(!result);
    lblOverall->setVisible(!result);
    pbOverall->setVisible(!result);
    lblTitle->setVisible(result);
    imgSuccessFail->setVisible(result);
    // The fit runs on every refresh in result mode, so a title that changes is measured again.
    if (result) fitResultText();
    // The picture is read from disk only while the label has none; once set, later refreshes skip
    // the read, and a failed read is tried again on the next refresh.
    if (result && imgSuccessFail->pixmap().isNull()) {
        // A missing picture leaves the place empty.
        const QPixmap picture(QString::fromStdString(platform::programPath(ResultPicture())));
        if (!picture.isNull()) imgSuccessFail->setPixmap(picture);
    }
}

// A long error-log path wraps onto more lines than the window has room for:
// the window grows downwards rather than hiding text behind the button.
void TRWProgress::fitResultText()
{
    const int inner = kWidth - 2 * kMargin;
    // heightForWidth gives the wrapped height at 338 pixels, with 52 as the floor. A 52-pixel
    // title puts the button at 110 and the window at 110 + 28 + 10 = 148, the constructor's
    // layout; a title needing 90 puts the button at 148 and the window at 186.
    const int titleHeight = std::max(52, lblTitle->heightForWidth(inner));
    lblTitle->setGeometry(kMargin, 50, inner, titleHeight);
    const int buttonTop = 50 + titleHeight + 8;
    btnCancelRW->move(btnCancelRW->x(), buttonTop);
    setFixedSize(kWidth, std::max(kHeight, buttonTop + btnCancelRW->height() + 10));
}

void TRWProgress::showWindow()
{
    // Placing the window before show lets it appear in place rather than jump.
    centreOnOwner();
    show();
    raise();
}

void TRWProgress::closeWindow()
{
    hide();
}

void TRWProgress::centreOnOwner()
{
    const QWidget* owner = parentWidget();
    QRect area;
    if (owner != nullptr) area = owner->frameGeometry();
    else if (const QScreen* screen = QApplication::primaryScreen()) area = screen->availableGeometry();
    // With neither an owner nor a screen the area stays invalid and the window keeps the position
    // Qt gives it.
    if (!area.isValid()) return;
    // The offset uses kWidth and kHeight, not the current size, so a window grown by fitResultText
    // is placed by its original size.
    move(area.center() - QPoint(kWidth / 2, kHeight / 2));
}

ProgressViewFactory installTRWProgressFactory(QWidget* owner)
{
    // A window that outlives its owner gets no owner rather than a dangling one.
    const QPointer<QWidget> guardedOwner(owner);
    // Each call makes a new window; data() gives null once the owner is destroyed, so that window
    // is made without an owner.
    return installProgressViewFactory([guardedOwner](int menuCount, bool readMode) -> std::unique_ptr<ProgressView> {
        return std::make_unique<TRWProgress>(guardedOwner.data(), menuCount, readMode);
    });
}
