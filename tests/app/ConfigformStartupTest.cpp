/*
 * Tests the main window's start-up. Constructing the window alone shows the splash for at least
 * kStartupMilliseconds and deletes it before the constructor returns. The window is then left on a
 * fixed-size Home page with no session, an empty controller and the port defaults. Window icons
 * are taken from the brand folder, and a missing size is filled by the other one. Number texts are
 * written and read with a point even under a locale that uses a decimal comma. SplashWatch is an
 * application-wide event filter that records when any splash window is first shown and first
 * hidden.
 */
#include "app/Configform.h"

#include "dialogs/Startupform.h"
#include "portsetup/Modbus.h"
#include "platform/ProgramDirectory.h"
#include "support/TempDir.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

// Watches the splash from the outside: when it is shown and when it is hidden.
class SplashWatch : public QObject {
public:
    // Filtering on qApp sees events of every object, including a splash the test has no pointer
    // to; both times count from construction.
    SplashWatch() { qApp->installEventFilter(this); clock.start(); }
    ~SplashWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (qobject_cast<TStartUpForm*>(watched) != nullptr) {
            // The shownAt < 0 test keeps only the first show; later ones are ignored, and the same
            // holds for hides below.
            if (event->type() == QEvent::Show && shownAt < 0) shownAt = clock.elapsed();
            if (event->type() == QEvent::Hide && hiddenAt < 0) hiddenAt = clock.elapsed();
        }
        // Returns false so each event still reaches its target unchanged.
        return false;
    }

    QElapsedTimer clock;
    // -1 means the event has not been seen yet.
    qint64 shownAt = -1;
    qint64 hiddenAt = -1;
};

// allWidgets also returns hidden widgets that still exist, so true means a splash was hidden but
// not deleted.
bool anySplashLeft()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (qobject_cast<TStartUpForm*>(widget) != nullptr) return true;
    return false;
}

TEST(ConfigformStartup, StartUpShowsTheSplashForASecondThenTheHomePageWithoutASession)
{
    apptest::SourceProgramFolder program;
    SplashWatch watch;
    // No show() is called; the checks below rely on the splash phase running entirely inside the
    // constructor.
    TEConfigForm window;

    ASSERT_GE(watch.shownAt, 0) << "the splash was never shown";
    ASSERT_GE(watch.hiddenAt, 0) << "the splash was never closed";
    EXPECT_GE(watch.hiddenAt - watch.shownAt, TStartUpForm::kStartupMilliseconds);
    EXPECT_FALSE(anySplashLeft());

    EXPECT_EQ(window.windowTitle(), "Setwright");
    EXPECT_EQ(window.size(), QSize(980, 780));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.pcMainPageControl->currentWidget(), window.homeSheet);
    EXPECT_EQ(window.homeTitle->text(), "Home");
    EXPECT_TRUE(window.ModelLabel->text().isEmpty());

    const QLabel* rows[] = {window.labelPortSetup,   window.labelConnectDevice, window.labelReadDevice,
                            window.labelWriteDevice, window.labelReadDeviceLog, window.labelNewConfig};
    // Rows are expected at y = 40, 90, 140, 190, 240 and 290, so labelAfterList belongs at 340.
    int top = 40;
    for (const QLabel* row : rows) {
        SCOPED_TRACE(row->objectName().toStdString());
        EXPECT_EQ(row->y(), top);
        EXPECT_FALSE(row->text().isEmpty());
        top += 50;
    }
    EXPECT_TRUE(window.labelPortSetup->text().startsWith(
        "Please connect your device to the communications bus.\nClick 'Port Setup' (or use ctrl+M)"));
    EXPECT_EQ(window.labelAfterList->y(), window.labelNewConfig->y() + 50);
    EXPECT_TRUE(window.labelAfterList->text().contains("download it to the unit.\nAfter correct identification"));
    // Each row's picture sits beside its text.
    EXPECT_FALSE(window.homeSheet->findChild<QLabel*>("imgPortSetup")->pixmap().isNull());

    EXPECT_EQ(window.session().sessionMode, SessionMode::smNone);
    EXPECT_EQ(window.dataController.GetSessionMode(), SessionMode::smNone);
    // Serial -1 stands for no device read yet.
    EXPECT_EQ(window.dataController.device.getSerialNumber(), -1);
    EXPECT_TRUE(window.session().selectOperationalAfterRead);
    const app::SessionState& session = window.session();
    EXPECT_FALSE(session.busy || session.configChanged || session.writing || session.modelReady ||
                 session.commandLineConfigLoaded);
    EXPECT_EQ(window.dataController.ToolVersionText(), "Version: 4.2");
    EXPECT_EQ(window.lblModelNo->text(), "No device connected");
    EXPECT_EQ(window.StatusText(2), " Status: no device detected.");
    ASSERT_EQ(window.navigationTree->topLevelItemCount(), 1);
    EXPECT_EQ(window.navigationTree->topLevelItem(0)->text(0), "Home");

    // The master is bound to the controller and set to the start-up defaults.
    EXPECT_EQ(window.dataController.Link(), static_cast<modbus::ModbusLink*>(window.modbus));
    // Index 3 is "9600" in SpeedItems; RTU timeout 20 and bus address 1 complete the defaults.
    EXPECT_EQ(window.modbus->SelectedSpeed(), 3);
    EXPECT_EQ(window.modbus->RtuTimeout(), 20);
    EXPECT_EQ(window.modbus->GetBusAddress(), 1);
    EXPECT_FALSE(window.imgUnitID->pixmap().isNull());
    EXPECT_FALSE(window.imgCompanyID->pixmap().isNull());
}

// Writes a one-size icon file.
void writeIcon(const testsupport::TempDir& folder, const std::string& relative, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    // An empty file is written at the relative path first, and the writer then replaces it with
    // the image in ico format.
    folder.write(relative, "");
    QImageWriter writer(QString::fromStdString(folder.file(relative)), "ico");
    // An ASSERT in a void helper returns only from the helper, so the test goes on and reports the
    // missing icon through its own checks.
    ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
}

struct IconCase {
    const char* what;
    bool small;
    bool large;
    int expectedSmall;  // 0: no icon
    int expectedLarge;
};

TEST(ConfigformStartup, WindowIconsComeFromTheBrandFolderTheLargeOneStandingInForAMissingSmallOne)
{
    // The last two cases show the fill works both ways: with only the 48 icon both sizes are 48,
    // and with only the 16 icon both are 16.
    const IconCase cases[] = {
        {"both", true, true, 16, 48},
        {"only the large one", false, true, 48, 48},
        {"only the small one", true, false, 16, 16},
        {"neither", false, false, 0, 0},
    };
    for (const IconCase& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir folder;
        if (c.small) writeIcon(folder, "img/5/icon.ico", 16);
        if (c.large) writeIcon(folder, "img/5/icon_large.ico", 48);
        // Set before the window is built, because the icons are read while it is constructed.
        platform::setProgramDirectory(folder.path());
        {
            // The inner scope destroys the window before the program directory is reset and before
            // the folder is removed.
            TEConfigForm window;
            auto sizeOf = [](const QIcon& icon) {
                // Width of the first available size, or 0 when the icon is null or has no sizes.
                return icon.isNull() || icon.availableSizes().isEmpty() ? 0 : icon.availableSizes().first().width();
            };
            EXPECT_EQ(sizeOf(window.smallIcon), c.expectedSmall);
            EXPECT_EQ(sizeOf(window.largeIcon), c.expectedLarge);
            EXPECT_EQ(window.windowIcon().isNull(), c.expectedSmall == 0);
            // Every other picture is missing here: start-up goes on without them.
            EXPECT_TRUE(window.imgCompanyID->pixmap().isNull());
            EXPECT_EQ(window.homeTitle->text(), "Home");
        }
        platform::setProgramDirectory("");
    }
}

TEST(ConfigformStartup, NumberTextsUseAPointEvenUnderALocaleWithADecimalComma)
{
    // A default-constructed QLocale copies the current default, so it can be restored at the end.
    const QLocale previousQt;
    // Copied into a string because the pointer setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    char before[16];
    std::snprintf(before, sizeof before, "%.1f", 1.5);
    // Makes sure the locale really writes a comma, otherwise the checks below would prove nothing.
    ASSERT_STREQ(before, "1,5") << "the test needs a locale that writes a decimal comma";

    {
        apptest::SourceProgramFolder program;
        // Constructing the window is what switches both C and Qt number formatting to a point.
        TEConfigForm window;
        char after[16];
        std::snprintf(after, sizeof after, "%.1f", 1.5);
        EXPECT_STREQ(after, "1.5");
        EXPECT_DOUBLE_EQ(std::strtod("2.25", nullptr), 2.25);
        EXPECT_EQ(QLocale().toString(1.5), "1.5");
        EXPECT_EQ(QLocale().decimalPoint(), ".");
    }

    // Puts back both locales so later tests run under the ones they started with.
    std::setlocale(LC_ALL, previousC.c_str());
    QLocale::setDefault(previousQt);
}

}  // namespace
