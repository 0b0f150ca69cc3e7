/*
 * Checks that CommandStates sets the enabled state, caption, picture and hint of each window
 * command from a session mode and a device. The Commands fixture builds fresh QActions into a
 * CommandActions and gives CommandStates a picture lookup backed by its own icon map. A test can
 * then tell which picture an action got by comparing icon cache keys. Tests apply one mode, or a
 * sequence of modes to the same states object, and read the actions back. A sequence also checks
 * what a later Apply leaves behind from an earlier one.
 */
#include "app/CommandStates.h"

#include "controller/SessionMode.h"
#include "app/ToolbarImages.h"
#include "definitions/Deviceclass.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// Plain actions standing in for the window's commands; each picture number gets an icon of its own.
class Commands {
public:
    // The actions are owned by `owned`, and `a` holds only raw pointers to them, so the actions
    // live exactly as long as this object.
    Commands()
    {
        // The status strip's port setup is created here but left out of enabledPattern; its own
        // test compares it with the menu's port setup.
        for (QAction** slot : {&a.menuBarConnectDevice, &a.menuBarNewConfig, &a.menuBarOpenConfig, &a.menuBarPortSetup,
                               &a.menuBarReadDevice, &a.menuBarWriteDevice, &a.menuBarSaveConfig, &a.menuConnectDevice,
                               &a.menuOfflineConfiguration, &a.menuPortSetup, &a.menuLoadConfig, &a.menuSaveConfig,
                               &a.menuDefaultConfig, &a.menuFactoryConfiguration, &a.menuSaveDefaultConfig,
                               &a.menuReadFromDevice, &a.menuWriteToDevice, &a.menuReadLogData,
                               &a.stripPortSetup}) {
            owned.push_back(std::make_unique<QAction>());
            *slot = owned.back().get();
        }
        // Each picture index gets its own QIcon built from a separate pixmap, so each has a
        // distinct cache key; the shade of red only makes the pixmaps differ.
        for (int index : {app::picConnectDevice, app::picReleaseDevice, app::picNewConfig, app::picLeaveConfig}) {
            QPixmap pixmap(8, 8);
            pixmap.fill(QColor(index * 10, 0, 0));
            icons[index] = QIcon(pixmap);
        }
    }

    // The lambda uses the map's operator[], so an index other than the four above gets a
    // default-constructed icon inserted, whose key matches none of them.
    app::CommandStates states() { return app::CommandStates(a, [this](int index) { return icons[index]; }); }
    // Equal cache keys mean CommandStates put on the action the very icon the lookup returned for
    // that index.
    qint64 pictureOf(QAction* action) const { return action->icon().cacheKey(); }
    qint64 picture(int index) { return icons[index].cacheKey(); }

    app::CommandActions a;
    std::vector<std::unique_ptr<QAction>> owned;
    std::map<int, QIcon> icons;
};

struct EnabledRow {
    SessionMode mode;
    // In the order: bar connect, bar new, bar open, bar port, bar read, bar write, bar save,
    // then connect, offline, port, load, save, default, factory, save default, read, write; then log data.
    const char* expected;
};

// Gives one '1' or '0' per action, in the same order as EnabledRow::expected, so a failure prints
// the whole row of states at once.
std::string enabledPattern(const app::CommandActions& a)
{
    std::string pattern;
    for (QAction* action : {a.menuBarConnectDevice, a.menuBarNewConfig, a.menuBarOpenConfig, a.menuBarPortSetup,
                            a.menuBarReadDevice, a.menuBarWriteDevice, a.menuBarSaveConfig, a.menuConnectDevice,
                            a.menuOfflineConfiguration, a.menuPortSetup, a.menuLoadConfig, a.menuSaveConfig,
                            a.menuDefaultConfig, a.menuFactoryConfiguration, a.menuSaveDefaultConfig,
                            a.menuReadFromDevice, a.menuWriteToDevice, a.menuReadLogData})
        pattern += action->isEnabled() ? '1' : '0';
    return pattern;
}

TEST(CommandStates, EachSessionModeEnablesItsCommands)
{
    // A device without the logbook option and with old firmware: log data stays off.
    const EnabledRow rows[] = {
        {SessionMode::smNone, "1111000" "1111000000" "0"},
        {SessionMode::smOffline, "0110001" "0101111100" "0"},
        {SessionMode::smDevice, "1010111" "1001111111" "0"},
    };
    // Start from the opposite of every expectation, so each cell must be set by the mode.
    for (const EnabledRow& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        Commands commands;
        const std::string expected = row.expected;
        std::string inverse;
        // For smNone, "1111000..." becomes "0000111...": the bar's connect starts disabled and its
        // read starts enabled, so Apply must change both.
        for (char c : expected) inverse += c == '1' ? '0' : '1';
        int i = 0;
        for (QAction* action : {commands.a.menuBarConnectDevice, commands.a.menuBarNewConfig,
                                commands.a.menuBarOpenConfig, commands.a.menuBarPortSetup,
                                commands.a.menuBarReadDevice, commands.a.menuBarWriteDevice,
                                commands.a.menuBarSaveConfig, commands.a.menuConnectDevice,
                                commands.a.menuOfflineConfiguration, commands.a.menuPortSetup,
                                commands.a.menuLoadConfig, commands.a.menuSaveConfig, commands.a.menuDefaultConfig,
                                commands.a.menuFactoryConfiguration, commands.a.menuSaveDefaultConfig,
                                commands.a.menuReadFromDevice, commands.a.menuWriteToDevice,
                                commands.a.menuReadLogData})
            action->setEnabled(inverse[i++] == '1');
        // A default-constructed Device: log data is expected off in every row.
        Device device;
        commands.states().Apply(row.mode, device);
        EXPECT_EQ(enabledPattern(commands.a), expected);
    }
}

TEST(CommandStates, ConnectAndNewButtonsChangeCaptionPictureAndHintWithTheMode)
{
    Commands commands;
    const auto states = commands.states();
    Device device;
    QAction* connect = commands.a.menuConnectDevice;
    QAction* offline = commands.a.menuOfflineConfiguration;

    // Device, then None, then Offline: each step checks that caption, picture and hint are set
    // back, not only set once.
    states.Apply(SessionMode::smDevice, device);
    EXPECT_EQ(connect->text(), "Release device");
    EXPECT_EQ(commands.pictureOf(connect), commands.picture(app::picReleaseDevice));
    EXPECT_EQ(connect->toolTip(), "Disconnect device (ctrl+D)");

    states.Apply(SessionMode::smNone, device);
    EXPECT_EQ(connect->text(), "Connect device");
    EXPECT_EQ(commands.pictureOf(connect), commands.picture(app::picConnectDevice));
    EXPECT_EQ(connect->toolTip(), "Connect to device (ctrl+D)");
    EXPECT_EQ(commands.pictureOf(offline), commands.picture(app::picNewConfig));
    EXPECT_EQ(offline->toolTip(), "Create new configuration (ctrl+N)");

    states.Apply(SessionMode::smOffline, device);
    EXPECT_EQ(connect->text(), "Connect device");
    EXPECT_EQ(commands.pictureOf(connect), commands.picture(app::picConnectDevice));
    // The offline row names no hint for the connect button: it keeps the one it had.
    EXPECT_EQ(connect->toolTip(), "Connect to device (ctrl+D)");
    EXPECT_EQ(commands.pictureOf(offline), commands.picture(app::picLeaveConfig));
    EXPECT_EQ(offline->toolTip(), "Leave new configuration (ctrl+N)");
    EXPECT_EQ(offline->text(), "Leave");

    // Offline is entered again before each mode, so the caption has "Leave" to change back from.
    for (const SessionMode mode : {SessionMode::smNone, SessionMode::smDevice}) {
        states.Apply(SessionMode::smOffline, device);
        states.Apply(mode, device);
        EXPECT_EQ(offline->text(), "New") << static_cast<int>(mode);
    }
}

struct LogDataRow {
    const char* what;
    const char* options;
    int version;
    const char* codeLetter;
    bool enabled;
    const char* hint;
};

TEST(CommandStates, LogDataInADeviceSessionFollowsTheLogbookOptionTheFirmwareAndTheCodeLetter)
{
    // With no logbook option, the rows put the firmware boundary for stored records between 12676
    // and 12677. With the option, the hint stays "Read logdata from device" whatever the firmware.
    // Code letter R keeps the command disabled in both cases, yet its hint still follows option
    // and firmware.
    const LogDataRow rows[] = {
        {"logbook option", "ZL", 30700, "S", true, "Read logdata from device"},
        {"no option, old firmware", "", 12676, "S", false, "Read logdata from device"},
        {"no option, newer firmware: stored records", "", 12677, "S", true, "Read stored records"},
        {"logbook option and newer firmware keep the hint", "ZL", 30700, "T", true, "Read logdata from device"},
        {"code letter R never", "ZL", 30700, "R", false, "Read logdata from device"},
        {"code letter R with stored records", "", 30700, "R", false, "Read stored records"},
    };
    for (const LogDataRow& row : rows) {
        SCOPED_TRACE(row.what);
        Commands commands;
        const auto states = commands.states();
        Device device;
        device.setOptions(row.options);
        device.setVersion(row.version);
        device.setCodeLetter(row.codeLetter);
        // Applying smNone first shows that log data is off outside a device session, whatever the
        // device.
        states.Apply(SessionMode::smNone, device);
        EXPECT_FALSE(commands.a.menuReadLogData->isEnabled());
        states.Apply(SessionMode::smDevice, device);
        EXPECT_EQ(commands.a.menuReadLogData->isEnabled(), row.enabled);
        EXPECT_EQ(commands.a.menuReadLogData->toolTip(), row.hint);
        EXPECT_EQ(commands.a.menuReadLogData->text(), "Read log data");
    }
}

TEST(CommandStates, TheStatusStripsPortSetupFollowsThePortSetupButtonInEveryMode)
{
    Commands commands;
    const auto states = commands.states();
    Device device;
    // smNone between the other modes checks that the strip's port setup comes back on after each
    // session, not only at the start.
    for (const SessionMode mode : {SessionMode::smNone, SessionMode::smDevice, SessionMode::smNone, SessionMode::smOffline, SessionMode::smNone}) {
        SCOPED_TRACE(static_cast<int>(mode));
        states.Apply(mode, device);
        // Only smNone leaves port setup enabled, and the strip must match the menu's port setup in
        // every step.
        EXPECT_EQ(commands.a.stripPortSetup->isEnabled(), mode == SessionMode::smNone);
        EXPECT_EQ(commands.a.stripPortSetup->isEnabled(), commands.a.menuPortSetup->isEnabled());
    }
}

}  // namespace
