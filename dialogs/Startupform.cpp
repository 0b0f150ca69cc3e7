/*
 * Shows the start-up splash and the About box in one frameless, always-on-top window. The
 * constructor lays out labels in a vertical column on a brand-coloured background, puts a border
 * frame over them and prepares a timer that stops itself at its first timeout. FormCreate then
 * reads per-brand text and a logo from the program folder and, for any brand but 1, switches to a
 * white scheme. On show the window centres itself, names the program and, while startUp is true,
 * starts the timer whose timeout emits startupTimeOver. Every click or key ends in
 * lblWindowTopClick, which closes the window only once startUp is false.
 */
#include "dialogs/Startupform.h"

#include "dialogs/BuiltinLogo.h"
#include "dialogs/Pictures.h"
#include "platform/ProgramDirectory.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 283;
constexpr int kFrameWidth = 3;

QFont verdana(int pixelSize)
{
    QFont font;
    // Verdana where it is installed; Debian ships DejaVu Sans, drawn from the same ideas.
    font.setFamilies({"Verdana", "DejaVu Sans"});
    font.setPixelSize(pixelSize);
    return font;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int pixelSize, int height)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(height);
    // A pixel size of 0 keeps the inherited font, as the empty top and bottom strips do.
    if (pixelSize > 0) label->setFont(verdana(pixelSize));
    return label;
}

}  // namespace

TStartUpForm::TStartUpForm(QWidget* owner, int brandNumber, const std::string& versionText)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      brandNumber_(brandNumber),
      versionText_(versionText)
{
    setObjectName("StartUpForm");
    setWindowTitle("About");
    setAccessibleName("About Setwright");
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, dialogs::kBrandBlue);
    setPalette(background);

    auto* layout = new QVBoxLayout(this);
    // The margins equal the border width, so the labels sit just inside the 3-pixel frame drawn
    // over them.
    layout->setContentsMargins(kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth);
    layout->setSpacing(0);

    lblWindowTop = makeLabel(this, "lblWindowTop", QString(), 0, 10);
    lblProgramName = makeLabel(this, "lblProgramName", "Program name", 19, 28);
    setTextColour(lblProgramName, dialogs::kBrandOrange);
    lblProgramVersion = makeLabel(this, "lblProgramVersion", "Version ...", 13, 21);
    setTextColour(lblProgramVersion, Qt::white);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setAccessibleName("Logo");
    // The built-in logo, sized to 400 - 2 * 3 - 20 = 374 by 120, fills the place first; FormCreate
    // replaces it only when a brand logo loads.
    imgLogo->setPixmap(dialogs::builtinLogo(QSize(kWidth - 2 * kFrameWidth - 20, 120)));
    lblMailUrl = makeLabel(this, "lblMailUrl", kDesignContactLine, 13, 21);
    setTextColour(lblMailUrl, Qt::white);
    lblLicence = makeLabel(this, "lblLicence", kLicenceLine, 11, 18);
    setTextColour(lblLicence, Qt::white);
    lblWindowBottom = makeLabel(this, "lblWindowBottom", QString(), 0, 10);
    lblWindowTop->setAccessibleName("Window top");
    lblWindowBottom->setAccessibleName("Window bottom");

    layout->addWidget(lblWindowTop);
    layout->addWidget(lblProgramName);
    layout->addWidget(lblProgramVersion);
    // Stretch 1 gives the logo all the height the fixed-height labels leave: 283 - 6 - (10 + 28 +
    // 21 + 21 + 18 + 10) = 169 pixels.
    layout->addWidget(imgLogo, 1);
    layout->addWidget(lblMailUrl);
    layout->addWidget(lblLicence);
    layout->addWidget(lblWindowBottom);
    for (QLabel* label :
         {lblWindowTop, lblProgramName, lblProgramVersion, imgLogo, lblMailUrl, lblLicence, lblWindowBottom})
        label->installEventFilter(this);

    // The frame lies over everything and lets clicks through to the labels beneath.
    shpBackground = new QFrame(this);
    shpBackground->setObjectName("shpBackground");
    // Without this attribute the frame, raised over the labels, would take every click.
    shpBackground->setAttribute(Qt::WA_TransparentForMouseEvents);
    shpBackground->setStyleSheet(QStringLiteral("#shpBackground { border: %1px solid rgb(0, 108, 171); background: transparent; }")
                                     .arg(kFrameWidth));
    shpBackground->setGeometry(rect());
    shpBackground->raise();

    timerStartup = new QTimer(this);
    timerStartup->setObjectName("timerStartup");
    timerStartup->setInterval(kStartupMilliseconds);
    // A coarse timer may fire a little early; the splash must stay its full second.
    timerStartup->setTimerType(Qt::PreciseTimer);
    connect(timerStartup, &QTimer::timeout, this, &TStartUpForm::timerStartupTimer);

    FormCreate();
}

void TStartUpForm::FormCreate()
{
    startUp = true;
    // Brand 1 reads img/1/url.txt and img/1/logo.jpg; a missing file leaves the built-in text or
    // logo in place.
    const std::string folder = "img/" + std::to_string(brandNumber_) + "/";

    QFile url(QString::fromStdString(platform::programPath(folder + "url.txt")));
    if (url.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Only the first line is read, and trailing CR and LF are cut, so files with either line
        // ending give the same text.
        QByteArray line = url.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        lblMailUrl->setText(QString::fromLocal8Bit(line));
    }

    if (dialogs::programFileExists(folder + "logo.jpg")) {
        const QPixmap logo = dialogs::programPicture(folder + "logo.jpg");
        // A logo file that fails to decode leaves the built-in logo.
        if (!logo.isNull()) imgLogo->setPixmap(logo);
    }

    // Every brand but 1 gets the white background with dark text.
    if (brandNumber_ != 1) {
        QPalette background = palette();
        background.setColor(QPalette::Window, Qt::white);
        setPalette(background);
        setTextColour(lblProgramName, Qt::black);
        setTextColour(lblMailUrl, Qt::black);
        setTextColour(lblLicence, Qt::black);
        // The window-frame colour of the classic desktop scheme.
        setTextColour(lblProgramVersion, QColor(100, 100, 100));
    }
}

void TStartUpForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring here rather than in the constructor uses where the owner is when the window
    // appears.
    centreOnOwner();
    FormShow();
}

void TStartUpForm::FormShow()
{
    // The owner's window title names the program; without an owner or a title the application name
    // is used.
    QString name = parentWidget() != nullptr ? parentWidget()->windowTitle() : QString();
    if (name.isEmpty()) name = QApplication::applicationName();
    lblProgramName->setText(name);
    lblProgramVersion->setText(QString::fromStdString(versionText_));
    // The timer starts only in start-up mode; start() on a running timer begins the full interval
    // again.
    if (startUp) timerStartup->start();
}

bool TStartUpForm::StartupTimerActive() const { return timerStartup->isActive(); }

void TStartUpForm::timerStartupTimer()
{
    // Stopping at the first timeout makes the signal fire once per start.
    timerStartup->stop();
    emit startupTimeOver();
}

void TStartUpForm::lblWindowTopClick()
{
    // During start-up every click and key is swallowed; the window closes only once startUp has
    // been cleared.
    if (!startUp) close();
}

void TStartUpForm::FormKeyPress() { lblWindowTopClick(); }

void TStartUpForm::keyPressEvent(QKeyEvent* event)
{
    // Every key, Escape included, goes through the same rule: during start-up nothing closes the splash.
    event->accept();
    FormKeyPress();
}

void TStartUpForm::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    lblWindowTopClick();
}

void TStartUpForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    shpBackground->setGeometry(rect());
}

bool TStartUpForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only releases over labels are intercepted; returning true keeps the label from handling them
    // further.
    if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QLabel*>(watched) != nullptr) {
        lblWindowTopClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TStartUpForm::centreOnOwner()
{
    QWidget* owner = parentWidget();
    QRect area;
    // A hidden owner's frame geometry is not yet where it will show, so its screen is used
    // instead.
    if (owner != nullptr && owner->isVisible()) {
        area = owner->frameGeometry();
    } else if (QScreen* screen = owner != nullptr ? owner->screen() : QApplication::primaryScreen()) {
        // Before the main window is on screen it is about to be centred there, so the screen's centre is its centre.
        area = screen->availableGeometry();
    }
    // rect().center() of the 400 by 283 window is (199, 141), so the window's centre lands on the
    // area's centre.
    if (area.isValid()) move(area.center() - rect().center());
}
