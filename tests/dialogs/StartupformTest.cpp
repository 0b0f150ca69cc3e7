/*
 * Tests the splash/About form, which picks its logo and contact line from img/<brand>/ under the
 * program directory and falls back to built-in ones when a file is missing or unreadable. Each
 * fixture test points the program directory at a fresh temporary folder. Each form gets the same
 * owner widget, brand number and version text. The startUp flag decides the mode: as constructed,
 * showing the form starts a timer and ignores clicks and keys; set to false before show(), the
 * form closes on any click or key and starts no timer.
 */
#include "dialogs/Startupform.h"

#include "platform/ProgramDirectory.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Points the program folder at a temporary one for the test's lifetime.
class ProgramFolder {
public:
    ProgramFolder() { platform::setProgramDirectory(folder.path()); }
    // Cleared when the fixture ends so the next test starts with no program directory set; the
    // destructor body runs before the folder member is destroyed.
    ~ProgramFolder() { platform::setProgramDirectory(""); }
    // Constructed before the constructor body runs, so its path exists when it is handed to
    // setProgramDirectory.
    testsupport::TempDir folder;
};

class StartupFormTest : public ::testing::Test {
protected:
    // Declared before owner, so the program directory is already set when any form in a test is
    // built.
    ProgramFolder program;
    QWidget owner;
    // The caption the form copies into lblProgramName on show; the showing test expects exactly
    // this text.
    void SetUp() override { owner.setWindowTitle("Setwright"); }
};

TEST_F(StartupFormTest, ContactLineComesFromTheFirstLineOfTheBrandsUrlFile)
{
    {
        // Built while img/5/url.txt does not exist yet; the inner scope destroys this form before
        // the file is written.
        TStartUpForm splash(&owner, 5, "Version: 4.2");
        EXPECT_EQ(splash.lblMailUrl->text(), TStartUpForm::kDesignContactLine);
    }
    program.folder.write("img/5/url.txt", "sales@maker.example\r\nsecond line\n");
    TStartUpForm splash(&owner, 5, "Version: 4.2");
    EXPECT_EQ(splash.lblMailUrl->text(), "sales@maker.example");
    // Another brand's folder is not looked at.
    TStartUpForm other(&owner, 7, "Version: 4.2");
    EXPECT_EQ(other.lblMailUrl->text(), TStartUpForm::kDesignContactLine);
}

TEST_F(StartupFormTest, BrandLogoReplacesTheBuiltInOneOnlyWhenItIsThere)
{
    TStartUpForm builtIn(&owner, 5, "Version: 4.2");
    ASSERT_FALSE(builtIn.imgLogo->pixmap().isNull());
    // Kept to show, at the last check, that a 123x45 result cannot be the built-in logo by chance.
    const QSize builtInSize = builtIn.imgLogo->pixmap().size();

    QImage logo(123, 45, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    // write() with empty content creates the file and returns its path; QImage::save then replaces
    // it with a real JPEG.
    ASSERT_TRUE(logo.save(QString::fromStdString(program.folder.write("img/5/logo.jpg", "")), "JPG"));
    TStartUpForm branded(&owner, 5, "Version: 4.2");
    EXPECT_EQ(branded.imgLogo->pixmap().size(), QSize(123, 45));
    EXPECT_NE(builtInSize, QSize(123, 45));
}

TEST_F(StartupFormTest, UnreadableLogoFileLeavesTheBuiltInLogo)
{
    // Text bytes under a .jpg name do not decode, so the built-in pixmap stays.
    program.folder.write("img/5/logo.jpg", "not a picture");
    TStartUpForm splash(&owner, 5, "Version: 4.2");
    EXPECT_FALSE(splash.imgLogo->pixmap().isNull());
}

TEST_F(StartupFormTest, ShowingPutsTheOwnersCaptionAndTheVersionOnTheSplash)
{
    TStartUpForm splash(&owner, 5, "Version: 4.2");
    splash.show();
    EXPECT_EQ(splash.lblProgramName->text(), "Setwright");
    EXPECT_EQ(splash.lblProgramVersion->text(), "Version: 4.2");
    EXPECT_EQ(splash.size(), QSize(400, 283));
    // Brand 5 draws on white, not on the blue of brand 1.
    EXPECT_EQ(splash.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(splash.lblProgramName->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The terms a copy is passed on under are read whole in the fixed box.
    EXPECT_TRUE(splash.lblLicence->isVisible());
    // The licence text's pixel width must not exceed the label's width, so no part of it is cut
    // off.
    EXPECT_LE(splash.lblLicence->fontMetrics().horizontalAdvance(splash.lblLicence->text()), splash.lblLicence->width());
    EXPECT_FALSE(testsupport::saveScreenshot(&splash, "splash").isEmpty());
}

TEST_F(StartupFormTest, DuringStartUpClicksAndKeysDoNothingAndTheTimerRunsOutOnItsOwn)
{
    TStartUpForm splash(&owner, 5, "Version: 4.2");
    // The spy is attached before show() so an emission cannot be missed.
    QSignalSpy timeOver(&splash, &TStartUpForm::startupTimeOver);
    QElapsedTimer clock;
    clock.start();
    splash.show();
    ASSERT_TRUE(splash.StartupTimerActive());

    QTest::mouseClick(splash.lblProgramName, Qt::LeftButton);
    QTest::mouseClick(splash.imgLogo, Qt::LeftButton);
    QTest::keyClick(&splash, Qt::Key_Escape);
    QTest::keyClick(&splash, Qt::Key_A);
    EXPECT_TRUE(splash.isVisible());

    // Waits up to 5000 ms; the clock started before show(), so the elapsed time also counts the
    // timer's start.
    ASSERT_TRUE(timeOver.wait(5000));
    EXPECT_GE(clock.elapsed(), TStartUpForm::kStartupMilliseconds);
    EXPECT_FALSE(splash.StartupTimerActive());
    // The timer only switches itself off; closing is the creator's business.
    EXPECT_TRUE(splash.isVisible());
}

// One way of closing the About window: a label for SCOPED_TRACE and the input to send.
struct AboutCloser {
    const char* what;
    void (*act)(TStartUpForm&);
};

TEST_F(StartupFormTest, AboutWindowClosesOnAClickAnywhereOrOnAnyKeyAndNeverStartsTheTimer)
{
    const AboutCloser closers[] = {
        {"click on the name", [](TStartUpForm& f) { QTest::mouseClick(f.lblProgramName, Qt::LeftButton); }},
        {"click on the logo", [](TStartUpForm& f) { QTest::mouseClick(f.imgLogo, Qt::LeftButton); }},
        {"click on the top band", [](TStartUpForm& f) { QTest::mouseClick(f.lblWindowTop, Qt::LeftButton); }},
        {"letter key", [](TStartUpForm& f) { QTest::keyClick(&f, Qt::Key_Q); }},
        {"Enter", [](TStartUpForm& f) { QTest::keyClick(&f, Qt::Key_Return); }},
    };
    for (const AboutCloser& closer : closers) {
        SCOPED_TRACE(closer.what);
        TStartUpForm about(&owner, 5, "Version: 4.2");
        // Set before show(), so showing takes the About path and no timer is started.
        about.startUp = false;
        about.show();
        EXPECT_FALSE(about.StartupTimerActive());
        closer.act(about);
        EXPECT_FALSE(about.isVisible());
    }
}

}  // namespace

namespace {

// No fixture here: the program directory is the source tree, so brand 5's shipped files are read;
// it is cleared again at the end.
TEST(StartupFormShipped, TheShippedBrandFolderGivesLogoAndContactLine)
{
    platform::setProgramDirectory(SETWRIGHT_SOURCE_DIR);
    QWidget owner;
    owner.setWindowTitle("Setwright");
    TStartUpForm about(&owner, 5, "Version: 4.2");
    about.startUp = false;
    about.show();
    EXPECT_NE(about.lblMailUrl->text(), TStartUpForm::kDesignContactLine);
    // The shipped contact line must carry no carriage return left over from the file's line
    // ending.
    EXPECT_FALSE(about.lblMailUrl->text().contains('\r'));
    EXPECT_FALSE(testsupport::saveScreenshot(&about, "about-brand-5").isEmpty());
    platform::setProgramDirectory("");
}

}  // namespace
