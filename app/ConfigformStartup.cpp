// Start-up of the main window (construction and its create event), the first
// show, and closing.
#include "app/Configform.h"

#include "app/ChangedMarks.h"
#include "app/CommandStates.h"
#include "app/CompareCommands.h"
#include "app/ConfigurationFileCommands.h"
#include "app/FileDrop.h"
#include "app/FindField.h"
#include "app/IdentificationArea.h"
#include "app/MenuKey.h"
#include "app/MonitorAccess.h"
#include "app/MoreCommands.h"
#include "app/PageNavigation.h"
#include "app/RecentMenu.h"
#include "app/UndoCommands.h"
#include "app/WindowClosing.h"
#include "dialogs/ControlNames.h"
#include "dialogs/HelpSections.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/Pictures.h"
#include "dialogs/Rwprogressform.h"
#include "dialogs/Startupform.h"
#include "modbus/ModbusCodec.h"
#include "portsetup/Modbus.h"
#include "portsetup/Modconfig.h"
#include "portsetup/ScanWindow.h"
#include "modbus/Modthread.h"
#include "pages/Tabviewclass.h"
#include "platform/MessageSeam.h"
#include "platform/WritableDirectory.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <clocale>

namespace {

constexpr int kHomeLeft = 8;
constexpr int kHomeIconSize = 32;
constexpr int kHomeTextLeft = kHomeLeft + kHomeIconSize + 10;
constexpr int kHomeTextWidth = 700;
constexpr int kRtuTimeoutMs = 20;

// The texts keep their CR LF line ends; a label breaks lines at LF alone.
QString displayText(const char* text) { return QString::fromLatin1(text).replace("\r\n", "\n"); }

}  // namespace

TEConfigForm::TEConfigForm(QWidget* parent) : QMainWindow(parent)
{
    // Before any control exists: a control asked for its interface as it is built keeps that one.
    dialogs::speakControlsByName();
    // 1. The controller starts default-constructed, the page list empty (member initialisers).
    // 2. Number texts use "." whatever the system's locale: Qt's conversions and the C library's.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");
    // 3. The program's settings under its own name, in the folder it writes to.
    settingsFileName = platform::settingsFilePath();

    setObjectName("EConfigForm");
    setWindowTitle("Setwright");
    toolbarImages_.Load();

    auto* central = new QWidget(this);
    central->setObjectName("centralArea");
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);
    workArea_ = new QWidget(central);
    workArea_->setObjectName("workArea");
    auto* workColumn = new QVBoxLayout(workArea_);
    workColumn->setContentsMargins(0, 0, 0, 0);
    workColumn->setSpacing(0);
    column->addWidget(workArea_, 1);

    buildActions();
    identificationArea_ = std::make_unique<app::IdentificationArea>(*this, workArea_);
    workColumn->addWidget(PanelIdentificationArea);
    workColumn->addWidget(gbTopButtons);
    buildBody();
    // 4. The master with its status strip at the bottom, then a controller bound to it.
    buildStatusStrip();
    column->addWidget(ModbusStatusPanel);
    createMaster();
    buildCommandStates();
    monitorAccess_ = std::make_unique<app::MonitorAccess>(*this, *modbus, settingsFileName);
    compareCommands_ = std::make_unique<app::CompareCommands>(*this);
    configurationFiles_ = std::make_unique<app::ConfigurationFileCommands>(*this);
    // Load's list of recent files, and files dropped on the window: both load as Load does.
    new app::RecentMenu(*this);
    new app::FileDrop(*this);
    // These live as long as the window, as its children.
    new app::ChangedMarks(*this);
    new app::UndoCommands(*this);
    auto* find = new app::FindField(*this);
    // F1 opens the user guide at what the window shows: the find field, the page in view, or the home page.
    QAction* guide = dialogs::helpOnF1(this, [this, find] {
        if (find->isVisible()) return QString(dialogs::help::kFind);
        const auto* page = qobject_cast<const TabView*>(pcMainPageControl->currentWidget());
        return page != nullptr ? dialogs::help::sectionOfPage(page->caption()) : QString(dialogs::help::kHome);
    });
    // The compare commands work on the configuration: like the tool bar's, they wait while a transfer runs.
    for (QAction* command : {compareCommands_->compareFileAction(), compareCommands_->compareDeviceAction(),
                             compareCommands_->changeLogAction()})
        commands_->addAction(command);
    moreCommands_ = new app::MoreCommands(
        *this,
        {compareCommands_->compareFileAction(), compareCommands_->compareDeviceAction(),
         compareCommands_->changeLogAction(), monitorAccess_->action(), find->action(), guide},
        toolbarImages_.picture(app::picMoreCommands));
    // A scan takes the line as Port Setup does, so it is offered exactly where Port Setup is.
    auto* scan = new QAction("Scan for devices...", this);
    scan->setObjectName("scanForDevices");
    scan->setStatusTip("Try addresses, speeds and framings on the port to find the instruments that answer");
    scan->setEnabled(menuPortSetup->isEnabled());
    connect(menuPortSetup, &QAction::changed, scan, [this, scan] { scan->setEnabled(menuPortSetup->isEnabled()); });
    connect(scan, &QAction::triggered, this, [this] {
        if (menuPortSetup->isEnabled()) portsetup::showScanWindow(this, *modbus);
    });
    moreCommands_->setScanCommand(scan);
    new app::MenuKey(this);
    dataController = DataController(modbus);
    // Reads and writes show their progress, a Cancel button and their result in a window of their own.
    previousProgressFactory_ = installTRWProgressFactory(this);

    setFixedSize(kClientWidth, kClientHeight);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    FormCreate();
}

void TEConfigForm::FormCreate()
{
    // 5.
    brandNumber = kBrandNumber;
    loadWindowIcons();
    identificationArea_->setCompanyLogo("img/" + std::to_string(brandNumber) + "/logo_ID.png");

    // 6. to 10.
    showSplashAndWait();

    // 11.
    identificationArea_->setUnitPicture("img/units/all-series.jpg");

    // 12.
    modbus->SetRtuTimeout(kRtuTimeoutMs);

    // 13. to 15.
    buildHomePage();
    ResetNavigation();

    // The command line's pass code and configuration file: after the home page
    // and tree exist, so the file's pages and unit picture are not reset again.
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments()) arguments.push_back(argument.toStdString());
    ProcessCommandLine(arguments);

    UpdateCommandStates();
}

void TEConfigForm::loadWindowIcons()
{
    const std::string folder = "img/" + std::to_string(brandNumber) + "/";
    smallIcon = dialogs::programIcon(folder + "icon.ico");
    largeIcon = dialogs::programIcon(folder + "icon_large.ico");
    if (!largeIcon.isNull() && smallIcon.isNull()) smallIcon = largeIcon;
    if (largeIcon.isNull()) largeIcon = smallIcon;
    // One window icon holding both: the desktop picks the small one for the title bar, the large one elsewhere.
    QIcon windowIcon;
    for (const QIcon& icon : {smallIcon, largeIcon})
        for (const QSize& size : icon.availableSizes()) windowIcon.addPixmap(icon.pixmap(size));
    if (!windowIcon.isNull()) setWindowIcon(windowIcon);
}

void TEConfigForm::showSplashAndWait()
{
    // 6. The splash paints at once; its display time runs from here.
    TStartUpForm splash(this, brandNumber, dataController.BuildVersionText());
    splash.show();
    QCoreApplication::processEvents();

    // 7.
    if (modbus->ConfigForm() != nullptr) modbus->ConfigForm()->setWindowTitle("Port Setup");
    // 8.
    dataController.device.setSerialNumber(-1);
    session_.endSession();
    session_.selectOperationalAfterRead = true;
    dataController.SetSessionMode(SessionMode::smNone);
    // 9.
    setPortSetupDefaults();

    // 10. The rest of start-up waits on the event loop until the splash has been up long enough.
    if (splash.StartupTimerActive()) {
        QEventLoop wait;
        connect(&splash, &TStartUpForm::startupTimeOver, &wait, &QEventLoop::quit);
        wait.exec();
    }
    splash.close();
}

void TEConfigForm::setPortSetupDefaults()
{
    modbus->SelectSpeed(3);       // 9600
    modbus->SelectDataBits(0);    // 8 bits
    modbus->SelectParity(0);      // None
    modbus->SelectStopBits(0);    // 1 bit
    modbus->SelectProtocol(modbus::ProtocolRtu);
    if (modbus->ConfigForm() != nullptr) modbus->ConfigForm()->SetResponseCaption("No response time-out");
}

void TEConfigForm::addHomeRow(int top, const char* picture, QLabel*& label, const char* name, const char* text)
{
    auto* image = new QLabel(homeSheet);
    image->setObjectName(QString::fromLatin1(name).replace("label", "img"));
    image->setGeometry(kHomeLeft, top, kHomeIconSize, kHomeIconSize);
    const QPixmap pixmap = dialogs::programPicture(std::string("img/icons/") + picture);
    if (!pixmap.isNull()) image->setPixmap(pixmap);
    label = new QLabel(displayText(text), homeSheet);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(kHomeTextLeft, top, kHomeTextWidth, 46);
    image->setAccessibleName(label->text());
}

void TEConfigForm::buildHomePage()
{
    pcMainPageControl->setCurrentWidget(homeSheet);
    homeTitle = new QLabel("Home", homeSheet);
    homeTitle->setObjectName("homeTitle");
    QFont titleFont = homeTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSize(12);
    homeTitle->setFont(titleFont);
    homeTitle->setGeometry(kHomeLeft, 8, kClientWidth, 30);
    ModelLabel = new QLabel(homeSheet);
    ModelLabel->setObjectName("ModelLabel");
    ModelLabel->clear();

    addHomeRow(40, "config usb5_whiteBG.bmp", labelPortSetup, "labelPortSetup",
               "Please connect your device to the communications bus.\r\nClick 'Port Setup' (or use ctrl+M) to change "
               "e.g. communications port, speed, protocol and bus address.");
    addHomeRow(90, "connect device5_whiteBG.bmp", labelConnectDevice, "labelConnectDevice",
               "Click 'Connect Device' (ctrl+D) to identify the model, revision and serial number.");
    addHomeRow(140, "data readout_whiteBG.bmp", labelReadDevice, "labelReadDevice",
               "Once you have successfully connected, you can read the settings (ctrl+R) from the device.");
    addHomeRow(190, "data write_whiteBG.bmp", labelWriteDevice, "labelWriteDevice",
               "After configuring the settings, you can write the settings (ctrl+W) to the device.");
    addHomeRow(240, "Read log data.bmp", labelReadDeviceLog, "labelReadDeviceLog",
               "When your device offers datalogging, you can read out the records.");
    addHomeRow(290, "new file_whiteBG.bmp", labelNewConfig, "labelNewConfig",
               "To create a custom configuration without connecting a device, please click the 'New' icon above "
               "(ctrl+N), select your model, firmware revision and device options, and click 'Confirm'.");

    labelAfterList = new QLabel(homeSheet);
    labelAfterList->setObjectName("labelAfterList");
    labelAfterList->setWordWrap(true);
    labelAfterList->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labelAfterList->setText(displayText(
        "When you later succesfully connect your device, you can load your custom configuration and download it to "
        "the unit.\r\nAfter correct identification, you have the possiblity to load (ctrl+L) a previously saved "
        "(ctrl+S) configuration from your PC."));
    labelAfterList->setGeometry(kHomeLeft, labelNewConfig->y() + 50, kHomeTextLeft - kHomeLeft + kHomeTextWidth, 200);
}

void TEConfigForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    FormShow();
}

void TEConfigForm::FormShow()
{
    // The port settings saved last time override the defaults of start-up.
    modbus->LoadPortSettings(settingsFileName);
}

void TEConfigForm::closeEvent(QCloseEvent* event)
{
    event->ignore();
    // The log data window holds the window busy while it is open: it closes first (asking about data not
    // exported), and this window once the command that opened it has ended.
    if (session_.busy && logWindow_ != nullptr) {
        closeAfterLogData_ = logWindow_->close();
        return;
    }
    // A device operation holds the window until it ends; closing half-way would leave the device half-written.
    if (session_.busy || !app::closeOtherWindows(*this)) return;
    FormClose();
    // The port is free for another program at once, not only when the process has gone.
    if (modbus::TModThread* master = modbus->ModThread()) master->ClosePort();
    event->accept();
    QCoreApplication::quit();
}

void TEConfigForm::FormClose()
{
    KeepPortSettings();
}

void TEConfigForm::KeepPortSettings()
{
    // The port settings in use are kept for the next start. When they cannot be, the user is told where, so the
    // next start's different line comes as no surprise; the old file stays whole either way.
    if (modbus->SavePortSettings(settingsFileName)) return;
    std::string text = "Unable to save the port settings to \"";
    text += settingsFileName;
    text += "\".\r\nThe next start will not have them.";
    platform::showMessage({"Port Setup", text, platform::MessageIcon::Warning, platform::MessageButtons::Ok});
}
