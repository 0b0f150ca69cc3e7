// The main window: tool bar, identification area, navigation tree with the
// page control, and the Modbus status strip at the bottom. It owns the
// controller and the Modbus master for the whole run, and the session state
// every command reads and changes.
//
// Its concerns live in collaborating classes: app::SessionState (the session's
// mode and flags), app::IdentificationArea, app::PageNavigation (tree, page
// control, the pages), app::ConfigurationFileCommands (load, save, export,
// defaults, report), app::CommandStates, app::CompareCommands and
// app::MonitorAccess. The window's handlers keep their names and forward.
// Its own sources: Configform.cpp builds the window, ConfigformStartup.cpp runs
// start-up, show and close, ConfigformCommands.cpp the device commands,
// ConfigformModel.cpp the model set-up and the offline session,
// ConfigformSession.cpp the identification and command states,
// ConfigformPages.cpp the pages and their navigation.
#pragma once

#include "app/SessionState.h"
#include "app/ToolbarImages.h"
#include "controller/Datacontrollerclass.h"
#include "platform/MessageSeam.h"

#include <QIcon>
#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QStatusBar;
class QStackedWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TabView;

namespace modbus {
class TModbus;
}

namespace app {
class BusyGuard;
class CommandStates;
class CompareCommands;
class ConfigurationFileCommands;
class IdentificationArea;
class MonitorAccess;
class MoreCommands;
class PageNavigation;
}

class TEConfigForm : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 980;
    static constexpr int kClientHeight = 780;
    static constexpr int kBrandNumber = 5;

    // Builds the window and runs its start-up: splash, port defaults, home page.
    explicit TEConfigForm(QWidget* parent = nullptr);
    ~TEConfigForm() override;

    // ---- Session state -------------------------------------------------------
    DataController dataController;
    modbus::TModbus* modbus = nullptr;
    // The program settings file: port settings and the choices remembered between runs.
    std::string settingsFileName;
    // The window icons chosen at start-up (null when the brand folder has none).
    QIcon smallIcon;
    QIcon largeIcon;

    // The session's mode and flags (sessionMode, busy, configChanged, ...): one value, which the pages link to.
    app::SessionState& session() { return session_; }
    const app::SessionState& session() const { return session_; }
    // The parameter pages built, in the page control's order (page index i + 1 is pages()[i]).
    const std::vector<TabView*>& pages() const;

    // ---- Session state operations -------------------------------------------
    void UpdateIdentification();
    void UpdateCommandStates();
    // A fresh controller in place of the old one, bound to the same master; the parameters are cleared first.
    void ResetController();
    // The two fields of the status line (1 and 2).
    std::string StatusText(int field) const;
    void SetStatusText(int field, const std::string& text);

    // ---- Commands --------------------------------------------------------------
    void btnModbusConfigClick();
    void btnConnectDeviceClick();
    void btnReadFromDeviceClick();
    void btnReadLogDataClick();
    void btnWriteToDeviceClick();
    void btnOfflineConfigurationClick();
    void btnLoadConfigurationClick();
    void btnSaveConfigurationClick();
    void btnFactoryConfigurationClick();
    void btnSaveDefaultConfigClick();
    void btnLoadDefaultConfigClick();
    void StatusBar1Click();

    // ---- Model set-up (ConfigformModel.cpp) ---------------------------------------
    // Mode 1 (offline) or 2 (device); for mode 1 the model name is the offline
    // choice. A failure is shown to the user; the result says whether the model is ready.
    bool SetUpModel(SessionMode mode, const std::string& modelName);
    // Identifies the device on the bus and sets its model up; asks whether to read it.
    void ConnectDevice();
    // After the scan window set the line to a device it found: keeps the port settings and connects to it,
    // ending a device session first (asking, as Disconnect does, when its changes were not written).
    void ConnectFoundDevice();

    // ---- Configuration files (app::ConfigurationFileCommands) ---------------------
    // The save step the save or export dialog calls once it has prepared the save choice.
    void SaveConfigButtonClick();
    // The report step the same dialog calls: the report on a printer the user chooses.
    void PrintReport();
    // Start options: the pass-code switch and a configuration file to open (run during start-up).
    void ProcessCommandLine(const std::vector<std::string>& arguments);
    app::ConfigurationFileCommands& configurationFiles() { return *configurationFiles_; }

    // How long after a read or write its progress window stays before it is
    // closed; window events keep being processed meanwhile.
    void setProgressTailMs(int milliseconds) { progressTailMs_ = milliseconds; }

    // ---- Navigation and pages (app::PageNavigation) -----------------------------
    // The tree back to its single node "Home", selected, with the home page shown.
    void ResetNavigation();
    void ShowHomePage();
    void navigationTreeChange(QTreeWidgetItem* node);

    // One page per menu and the tree's nodes for them, when the tree holds no
    // more than "Home"; then every page refreshed.
    void BuildPages();
    // Values and rules re-applied: `index` is the active page index, -1 for all pages.
    void RefreshPages(int index);
    void DeletePages();
    // Makes page control index `index` active with the page-change handling around it.
    void SelectPage(int index);
    void highlightNodeOf(const TabView* page);
    void pcMainPageControlChanging();
    void pcMainPageControlChange();

    // ---- Controls (named as the program's objects) -------------------------------
    QToolBar* mainMenuToolBar = nullptr;
    QAction* menuPortSetup = nullptr;
    QAction* menuConnectDevice = nullptr;
    QAction* menuReadFromDevice = nullptr;
    QAction* menuReadLogData = nullptr;
    QAction* menuWriteToDevice = nullptr;
    QAction* menuOfflineConfiguration = nullptr;
    QAction* menuLoadConfig = nullptr;
    QAction* menuSaveConfig = nullptr;
    QAction* menuFactoryConfiguration = nullptr;
    QAction* menuSaveDefaultConfig = nullptr;
    QAction* menuDefaultConfig = nullptr;
    QAction* menuAbout = nullptr;

    // Never shown: these items carry the keyboard shortcuts.
    QMenu* mainMenuBar = nullptr;
    QAction* menuBarPortSetup = nullptr;
    QAction* menuBarConnectDevice = nullptr;
    QAction* menuBarReadDevice = nullptr;
    QAction* menuBarWriteDevice = nullptr;
    QAction* menuBarNewConfig = nullptr;
    QAction* menuBarOpenConfig = nullptr;
    QAction* menuBarSaveConfig = nullptr;

    QFrame* PanelIdentificationArea = nullptr;
    QLabel* imgUnitID = nullptr;
    QLabel* imgCompanyID = nullptr;
    QLabel* lblModellbl = nullptr;
    QLabel* lblModelNo = nullptr;
    QLabel* lblModelDesclbl = nullptr;
    QLabel* lblModelDesc = nullptr;
    QLabel* lblTagNolbl = nullptr;
    QLabel* lblTagNo = nullptr;
    QLabel* lblSeriallbl = nullptr;
    QLabel* lblSerialNo = nullptr;
    QLabel* lblBrandlbl = nullptr;
    QLabel* lblCompanyName = nullptr;
    QLabel* lblUnitStatuslbl = nullptr;
    QLabel* lblUnitStatus = nullptr;
    QLabel* lblProdVersionlbl = nullptr;
    QLabel* lblProdVersion = nullptr;
    QLabel* lblFirmwarelbl = nullptr;
    QLabel* lblFirmware = nullptr;

    // The status line lives in a panel the layout keeps hidden; its texts are kept up to date all the same.
    QWidget* gbTopButtons = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    QTreeWidget* navigationTree = nullptr;
    QStackedWidget* pcMainPageControl = nullptr;
    QWidget* homeSheet = nullptr;
    QLabel* homeTitle = nullptr;
    QLabel* ModelLabel = nullptr;
    QLabel* labelPortSetup = nullptr;
    QLabel* labelConnectDevice = nullptr;
    QLabel* labelReadDevice = nullptr;
    QLabel* labelWriteDevice = nullptr;
    QLabel* labelReadDeviceLog = nullptr;
    QLabel* labelNewConfig = nullptr;
    QLabel* labelAfterList = nullptr;

    QWidget* ModbusStatusPanel = nullptr;

    // The communication monitor and the ways to open it.
    app::MonitorAccess* monitorAccess() const { return monitorAccess_.get(); }
    // Compare with a file or the device, and the change log.
    app::CompareCommands* compareCommands() const { return compareCommands_.get(); }
    // The "More" drop-down at the tool bar's end with the commands beyond the bar.
    app::MoreCommands* moreCommands() const { return moreCommands_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class app::BusyGuard;
    // A file that names its model finishes the model set-up and chooses the first page as a read does.
    friend class app::ConfigurationFileCommands;

    // Start-up, show and close (ConfigformStartup.cpp).
    void FormCreate();
    void FormShow();
    void FormClose();
    // Writes the port settings in use to the settings file; tells the user when they could not be kept.
    void KeepPortSettings();
    void loadWindowIcons();
    void showSplashAndWait();
    void setPortSetupDefaults();
    void buildHomePage();
    void addHomeRow(int top, const char* picture, QLabel*& label, const char* name, const char* text);

    // Building the window (Configform.cpp).
    void createMaster();
    void buildActions();
    // The command states over the tool bar's actions and the status strip's Port Setup item.
    void buildCommandStates();
    void buildBody();
    void buildStatusStrip();
    // The Port Setup dialog follows the session: usable without a device, closed with one.
    void updatePortSetup();
    // Disabled while a device operation runs; child windows such as Port Setup stay usable.
    void setWorkAreaEnabled(bool enabled);
    // Every command of the tool bar and the menu runs through here.
    void runCommand(void (TEConfigForm::*handler)());
    // The part of a model set-up after the definition loaded: ready, mode, firmware text, unit picture.
    void finishModelSetUp(SessionMode mode);
    // The session back to "no configuration": controller, tree, picture.
    void endSession();
    // The read of the Read command after its question, and everything the window shows after it: pages,
    // identification, command states, the progress window closed after its tail.
    void readConfigurationShown();
    // Closes this operation's progress window once the tail has passed, unless another took its place.
    void closeProgressAfterTail();
    // The node of the first page under "Operational", when there is one.
    void selectFirstOperationalPage();

    app::SessionState session_;
    int brandNumber = kBrandNumber;
    int progressTailMs_ = 3000;
    QWidget* workArea_ = nullptr;
    QActionGroup* commands_ = nullptr;
    app::ToolbarImages toolbarImages_;
    std::unique_ptr<app::IdentificationArea> identificationArea_;
    std::unique_ptr<app::PageNavigation> navigation_;
    std::unique_ptr<app::CommandStates> commandStates_;
    std::unique_ptr<app::MonitorAccess> monitorAccess_;
    std::unique_ptr<app::CompareCommands> compareCommands_;
    std::unique_ptr<app::ConfigurationFileCommands> configurationFiles_;
    app::MoreCommands* moreCommands_ = nullptr;
    bool shown_ = false;
    // The log data window while its command runs; the main window closed meanwhile closes after it.
    QWidget* logWindow_ = nullptr;
    bool closeAfterLogData_ = false;
    // The progress windows of this window's reads and writes replace the plain
    // view for as long as the window lives; the one before comes back after.
    ProgressViewFactory previousProgressFactory_;
    // Context of the progress window's closing tail: gone with the window's own members, so a
    // tail that falls due while the window is being torn down never runs.
    QObject tailContext_;
};
