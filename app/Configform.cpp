/*
 * Builds the main window's parts and holds the few steps they share. buildStatusStrip must come
 * before createMaster, which puts the Modbus strip into that panel's layout. buildActions and
 * createMaster must come before buildCommandStates, which copies their action pointers. buildBody
 * fills workArea_, and workArea_ must already have a vertical layout. Every tool bar and shortcut
 * action is a member of commands_ and runs through runCommand, which commits the focused edit
 * first. setWorkAreaEnabled turns the whole group, the work area and the strip's context menu off
 * and on together.
 */
#include "app/Configform.h"

#include "app/CommandStates.h"
#include "app/CompareCommands.h"
#include "app/ConfigurationFileCommands.h"
#include "app/IdentificationArea.h"
#include "app/PageNavigation.h"
#include "app/MonitorAccess.h"
#include "dialogs/Rwprogressform.h"
#include "portsetup/Modbus.h"
#include "portsetup/Modconfig.h"
#include "pages/Tabviewclass.h"

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// The tree's fixed width in pixels; the page stack beside it takes all the remaining width.
constexpr int kNavigationWidth = 210;
// Used for both the status panel and the Modbus strip inside it, so the strip fills the panel
// exactly.
constexpr int kStatusStripHeight = 20;
// The tool bar's square icon size in pixels; captions sit under the icons.
constexpr int kToolbarIconSize = 32;

}  // namespace

// The body runs before any member is destroyed, so dataController, its parameters and its progress
// window are still there to be cleared.
TEConfigForm::~TEConfigForm()
{
    // The records belong to the controller's content, which the window discards here.
    dataController.ClearParameters();
    // The progress window goes before its owner does; later transfers fall back to the view before.
    dataController.DropProgressDialog();
    // Restored last, after the window's own progress window is dropped; previousProgressFactory_
    // is left moved-from.
    installProgressViewFactory(std::move(previousProgressFactory_));
}

void TEConfigForm::createMaster()
{
    // ModbusStatusPanel must already exist: it parents the strip, and its layout receives it.
    modbus = new modbus::TModbus(ModbusStatusPanel);
    modbus->setObjectName("Modbus");
    modbus->setFixedHeight(kStatusStripHeight);
    ModbusStatusPanel->layout()->addWidget(modbus);
    modbus->SetPanelWidths({19, 50, 40, 150, 50});
    modbus->SetAutoPort(true);
    modbus->SetShowAddress(true);
    modbus->SetShowMiscellaneous(false);
    modbus->SetImages(modbus::TModbus::LoadLightImages());
    modbus->SetBusAddress(1);
    // A device found by the scan is connected through ConnectFoundDevice, which keeps the port
    // settings and may end a current device session first.
    modbus->SetFoundDeviceConnector([this] { ConnectFoundDevice(); });
}

void TEConfigForm::buildActions()
{
    // The group lets setWorkAreaEnabled turn every command off with one call.
    commands_ = new QActionGroup(this);
    // With no exclusion the actions stay independent commands rather than a radio set.
    commands_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);

    mainMenuToolBar = new QToolBar(this);
    mainMenuToolBar->setObjectName("mainMenuToolBar");
    mainMenuToolBar->setWindowTitle("Commands");
    mainMenuToolBar->setMovable(false);
    mainMenuToolBar->setFloatable(false);
    mainMenuToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    mainMenuToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    mainMenuToolBar->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
    QFont captions = mainMenuToolBar->font();
    captions.setPixelSize(11);
    mainMenuToolBar->setFont(captions);
    addToolBar(Qt::TopToolBarArea, mainMenuToolBar);

    // Creates a tool bar action owned by the window, adds it to the group and the bar, and names
    // and voices its button. It routes the trigger through runCommand with the given handler.
    auto tool = [this](QAction*& action, const char* name, const char* caption, int picture, const char* hint,
                       void (TEConfigForm::*handler)()) {
        action = new QAction(QString::fromLatin1(caption), this);
        action->setObjectName(name);
        action->setIcon(toolbarImages_.picture(picture));
        action->setToolTip(QString::fromLatin1(hint));
        action->setStatusTip(QString::fromLatin1(hint));
        commands_->addAction(action);
        mainMenuToolBar->addAction(action);
        // The button carries the action's name too, so it is found (and read out) by name.
        if (auto* button = qobject_cast<QToolButton*>(mainMenuToolBar->widgetForAction(action))) {
            button->setObjectName(QString::fromLatin1(name) + "Button");
            // A screen reader says what the button now reads ("Release device"), and its hint.
            auto speak = [button, action] {
                button->setAccessibleName(action->text());
                button->setAccessibleDescription(action->toolTip());
            };
            speak();
            // Rerun on every change to the action, so a retitled or re-hinted command is read out
            // correctly. The button is the context, so the connection ends with it.
            connect(action, &QAction::changed, button, speak);
            // Reached with Tab (Space runs it) but not taken by a click: a click
            // must leave the focus in the edit the user was typing into.
            button->setFocusPolicy(Qt::TabFocus);
        }
        // The member pointer is captured by value; runCommand applies it to this window after
        // committing the focused edit.
        connect(action, &QAction::triggered, this, [this, handler] { runCommand(handler); });
    };

    using app::ToolbarPicture;
    tool(menuPortSetup, "menuPortSetup", "Port Setup", app::picPortSetup, "Port setup (ctrl+M)",
         &TEConfigForm::btnModbusConfigClick);
    tool(menuConnectDevice, "menuConnectDevice", "Connect device", app::picConnectDevice,
         "Connect to device (ctrl+D)", &TEConfigForm::btnConnectDeviceClick);
    tool(menuReadFromDevice, "menuReadFromDevice", "Read device", app::picReadDevice, "Read from device (ctrl+R)",
         &TEConfigForm::btnReadFromDeviceClick);
    tool(menuWriteToDevice, "menuWriteToDevice", "Write device", app::picWriteDevice, "Write to device (ctrl+W)",
         &TEConfigForm::btnWriteToDeviceClick);
    tool(menuReadLogData, "menuReadLogData", "Read log data", app::picReadLogData, "Read logdata from device",
         &TEConfigForm::btnReadLogDataClick);
    mainMenuToolBar->addSeparator();
    tool(menuOfflineConfiguration, "menuOfflineConfiguration", "New", app::picNewConfig, "Create new configuration",
         &TEConfigForm::btnOfflineConfigurationClick);
    tool(menuLoadConfig, "menuLoadConfig", "Load", app::picLoadConfig, "Load existing configuration (ctrl+L)",
         &TEConfigForm::btnLoadConfigurationClick);
    tool(menuSaveConfig, "menuSaveConfig", "Save", app::picSaveConfig, "Save configuration (ctrl+S)",
         &TEConfigForm::btnSaveConfigurationClick);
    mainMenuToolBar->addSeparator();
    tool(menuFactoryConfiguration, "menuFactoryConfiguration", "Factory defaults", app::picFactoryConfig,
         "Reload factory defaults", &TEConfigForm::btnFactoryConfigurationClick);
    tool(menuDefaultConfig, "menuDefaultConfig", "Default Config.", app::picLoadDefaultConfig,
         "Load default configuration", &TEConfigForm::btnLoadDefaultConfigClick);
    tool(menuSaveDefaultConfig, "menuSaveDefaultConfig", "Save as default", app::picSaveDefaultConfig,
         "Save as default configuration", &TEConfigForm::btnSaveDefaultConfigClick);
    // About sits at the far end of the bar.
    auto* spacer = new QWidget(mainMenuToolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Gives the empty spacer a name, so assistive tools do not report an unnamed widget.
    spacer->setAccessibleName("Space");
    mainMenuToolBar->addWidget(spacer);
    tool(menuAbout, "menuAbout", "About", app::picAbout, "About", &TEConfigForm::StatusBar1Click);

    // The shortcut items: held by a menu that is never shown, and by the window so their keys work.
    mainMenuBar = new QMenu("Commands", this);
    mainMenuBar->setObjectName("mainMenuBar");
    // Shortcut twins of the tool bar commands, each a separate QAction in commands_. Disabling the
    // group therefore silences both the button and the key. Only seven commands get keys, and the
    // tool bar hints name these same keys as literal text.
    auto item = [this](QAction*& action, const char* name, const char* caption, const QKeySequence& keys,
                       void (TEConfigForm::*handler)()) {
        action = new QAction(QString::fromLatin1(caption), this);
        action->setObjectName(name);
        action->setShortcut(keys);
        // WindowShortcut: the key works anywhere in this window, but not in windows it opens.
        action->setShortcutContext(Qt::WindowShortcut);
        commands_->addAction(action);
        mainMenuBar->addAction(action);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, handler] { runCommand(handler); });
    };
    item(menuBarPortSetup, "menuBarPortSetup", "Port setup", QKeySequence(Qt::CTRL | Qt::Key_M),
         &TEConfigForm::btnModbusConfigClick);
    item(menuBarConnectDevice, "menuBarConnectDevice", "Connect device", QKeySequence(Qt::CTRL | Qt::Key_D),
         &TEConfigForm::btnConnectDeviceClick);
    item(menuBarReadDevice, "menuBarReadDevice", "Read from device", QKeySequence(Qt::CTRL | Qt::Key_R),
         &TEConfigForm::btnReadFromDeviceClick);
    item(menuBarWriteDevice, "menuBarWriteDevice", "Write to device", QKeySequence(Qt::CTRL | Qt::Key_W),
         &TEConfigForm::btnWriteToDeviceClick);
    item(menuBarNewConfig, "menuBarNewConfig", "New configuration", QKeySequence(Qt::CTRL | Qt::Key_N),
         &TEConfigForm::btnOfflineConfigurationClick);
    item(menuBarOpenConfig, "menuBarOpenConfig", "Load configuration", QKeySequence(Qt::CTRL | Qt::Key_L),
         &TEConfigForm::btnLoadConfigurationClick);
    item(menuBarSaveConfig, "menuBarSaveConfig", "Save configuration", QKeySequence(Qt::CTRL | Qt::Key_S),
         &TEConfigForm::btnSaveConfigurationClick);
}

// Must run after buildActions and createMaster: it copies their action pointers, and pointers
// still null at that point would be copied as null.
void TEConfigForm::buildCommandStates()
{
    app::CommandActions actions;
    actions.menuBarConnectDevice = menuBarConnectDevice;
    actions.menuBarNewConfig = menuBarNewConfig;
    actions.menuBarOpenConfig = menuBarOpenConfig;
    actions.menuBarPortSetup = menuBarPortSetup;
    actions.menuBarReadDevice = menuBarReadDevice;
    actions.menuBarWriteDevice = menuBarWriteDevice;
    actions.menuBarSaveConfig = menuBarSaveConfig;
    actions.menuConnectDevice = menuConnectDevice;
    actions.menuOfflineConfiguration = menuOfflineConfiguration;
    actions.menuPortSetup = menuPortSetup;
    actions.menuLoadConfig = menuLoadConfig;
    actions.menuSaveConfig = menuSaveConfig;
    actions.menuDefaultConfig = menuDefaultConfig;
    actions.menuFactoryConfiguration = menuFactoryConfiguration;
    actions.menuSaveDefaultConfig = menuSaveDefaultConfig;
    actions.menuReadFromDevice = menuReadFromDevice;
    actions.menuWriteToDevice = menuWriteToDevice;
    actions.menuReadLogData = menuReadLogData;
    // The strip's own Port Setup item is governed together with the tool bar's commands.
    actions.stripPortSetup = modbus->SetupAction();
    // The picture callback captures this. It stays valid because commandStates_ is owned by the
    // window.
    commandStates_ = std::make_unique<app::CommandStates>(
        actions, [this](int index) { return toolbarImages_.picture(index); });
}

// Both status texts are forwarded to the identification area, so identificationArea_ must be built
// before either is used.
std::string TEConfigForm::StatusText(int field) const { return identificationArea_->statusText(field); }

void TEConfigForm::SetStatusText(int field, const std::string& text) { identificationArea_->setStatusText(field, text); }

// Expects workArea_ to have a QVBoxLayout; the body is added to it below with the stretch.
void TEConfigForm::buildBody()
{
    auto* body = new QWidget(workArea_);
    body->setObjectName("bodyArea");
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    navigationTree = new QTreeWidget(body);
    navigationTree->setObjectName("navigationTree");
    navigationTree->setAccessibleName("Navigation");
    navigationTree->setFixedWidth(kNavigationWidth);
    navigationTree->setHeaderHidden(true);
    navigationTree->setColumnCount(1);
    navigationTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    navigationTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    navigationTree->setSelectionMode(QAbstractItemView::SingleSelection);
    navigationTree->setMouseTracking(true);
    navigationTree->setIndentation(14);
    QFont treeFont = navigationTree->font();
    treeFont.setBold(true);
    treeFont.setPixelSize(13);
    navigationTree->setFont(treeFont);
    // The light blue of an inactive caption's gradient, with a hover highlight.
    navigationTree->setStyleSheet(
        "QTreeWidget#navigationTree { background: rgb(215, 228, 242); border: none; padding-top: 6px; }"
        "QTreeWidget#navigationTree::item { padding: 3px 2px; }"
        "QTreeWidget#navigationTree::item:hover { background: rgb(190, 210, 234); }"
        "QTreeWidget#navigationTree::item:selected { background: rgb(0, 108, 171); color: white; }");
    row->addWidget(navigationTree);

    // Index 0 of the stack is the home sheet; parameter pages are added after it, so page i + 1 is
    // pages()[i].
    pcMainPageControl = new QStackedWidget(body);
    pcMainPageControl->setObjectName("pcMainPageControl");
    pcMainPageControl->setAccessibleName("Pages");
    homeSheet = new QWidget;
    homeSheet->setObjectName("homeSheet");
    homeSheet->setAutoFillBackground(true);
    QPalette white = homeSheet->palette();
    white.setColor(QPalette::Window, Qt::white);
    homeSheet->setPalette(white);
    pcMainPageControl->addWidget(homeSheet);
    // Stretch 1: the page stack takes all the width the fixed-width tree leaves.
    row->addWidget(pcMainPageControl, 1);
    // PageNavigation works on the tree, the stack and the home sheet. Its callback runs around a
    // page switch, the changing handler first and then the change handler.
    navigation_ = std::make_unique<app::PageNavigation>(*navigationTree, *pcMainPageControl, *homeSheet, [this] {
        pcMainPageControlChanging();
        pcMainPageControlChange();
    });
    // Only the newly current node matters; the previous node is ignored.
    connect(navigationTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { navigationTreeChange(current); });

    // Stretch 1 gives the body all the work area's height not used by the parts above it.
    static_cast<QVBoxLayout*>(workArea_->layout())->addWidget(body, 1);
}

void TEConfigForm::buildStatusStrip()
{
    // Parented to the central widget, so centralWidget() must be set before this runs.
    ModbusStatusPanel = new QWidget(centralWidget());
    ModbusStatusPanel->setObjectName("ModbusStatusPanel");
    ModbusStatusPanel->setFixedHeight(kStatusStripHeight);
    // Zero margins and spacing let the strip that createMaster adds fill the 20-pixel panel
    // exactly.
    auto* layout = new QVBoxLayout(ModbusStatusPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void TEConfigForm::updatePortSetup()
{
    // Null when the dialog has not been created; there is then nothing to update.
    modbus::TModConfigForm* form = modbus->ConfigForm();
    if (form == nullptr) return;
    // In a device session the dialog is closed rather than disabled.
    if (session_.sessionMode == SessionMode::smDevice) {
        form->close();
        return;
    }
    // Outside a device session the three named groups are enabled again. A group not found under
    // that name is skipped.
    for (const char* box : {"CommunicationBox", "ModbusBox", "ProtocolBox"})
        if (auto* panel = form->findChild<QWidget*>(box)) panel->setEnabled(true);
}

void TEConfigForm::setWorkAreaEnabled(bool enabled)
{
    workArea_->setEnabled(enabled);
    // Disables every tool bar and shortcut action at once through the group.
    commands_->setEnabled(enabled);
    // Greyed alone, the window looks broken during the waits no progress window covers (a device settling
    // after a reset): the pointer says it is working. Only over this window: the ones it opens stay usable.
    for (QWidget* part : {static_cast<QWidget*>(workArea_), static_cast<QWidget*>(mainMenuToolBar)}) {
        if (enabled)
            part->unsetCursor();
        else
            part->setCursor(Qt::BusyCursor);
    }
    // The strip stays readable, but Port Setup cannot be opened from it meanwhile.
    modbus->setContextMenuPolicy(enabled ? Qt::DefaultContextMenu : Qt::PreventContextMenu);
}

// Handlers that call each other directly, such as the connect flow starting a read, do not pass
// through here and commit no edit.
void TEConfigForm::runCommand(void (TEConfigForm::*handler)())
{
    // Tool buttons and shortcuts leave the focus where it is: an edit the user
    // typed into has not been left yet, and its limits must apply before a
    // write, a save or anything else reads the values.
    TabView::CommitEditOf(QApplication::focusWidget());
    (this->*handler)();
}
