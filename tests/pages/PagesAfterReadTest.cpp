// After a read from a simulated instrument, every page of the model shows
// what the instrument holds.
#include "controller/SimulatedDevice.h"
#include "pages/Tabviewclass.h"
#include "platform/ProgramDirectory.h"
#include "support/ScriptedMessages.h"
#include "support/Screenshot.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Sets the program directory to the source tree for the object's lifetime so the model library is
// found there, and clears it on destruction.
class ShippedLibrary {
public:
    ShippedLibrary() { platform::setProgramDirectory(SETWRIGHT_SOURCE_DIR); }
    ~ShippedLibrary() { platform::setProgramDirectory(""); }
};

// A simulated instrument starts with several values set. The test identifies it, loads its model
// definition, reads its configuration in a device session and dumps the device's values. Each
// page's checked buttons and enabled integer edits are then compared with the dump.
TEST(PagesAfterRead, EveryPageShowsTheValuesTheDeviceHolds)
{
    ShippedLibrary library;
    testsupport::ScriptedMessages messages;
    controllertest::SimulatedBench bench;
    ASSERT_TRUE(bench
                    .startDevice({"--model", "S482-P", "--version", "030700", "--serial", "4711", "--model-code", "482",
                                  "--type", "S482-P-EL-TA-ZL", "--set", "FLOWRATEUNIT=4", "--set", "TOTALDEC=3", "--set",
                                  "FLOWRATECUTOFF=45", "--set", "TAGNUMBER=42", "--set", "PWDSETTINGS=7", "--set",
                                  "DISPBACKLIGHT=1", "--set", "PULSEWIDTH=8"})
                    .started());
    bench.openPort();
    DataController& controller = bench.controller;
    std::string message;
    ASSERT_TRUE(controller.IdentifyDevice(message)) << message;
    ASSERT_TRUE(controller.LoadModelDefinition(controller.device.model, controller.device.typeDesignation, "030700",
                                               message))
        << message;
    controller.SetSessionMode(SessionMode::smDevice);
    ASSERT_TRUE(controller.ReadConfiguration(message, {}, false)) << message;
    const std::string dump = bench.dump();

    QStackedWidget control;
    control.resize(780, 700);
    std::vector<std::unique_ptr<TabView>> pages;
    bool refresh = true;
    // One TabView per menu title: the first page gets true for its fourth argument, "Device Info"
    // sets the next flag, and only menu 10 receives the refresh flag.
    for (const auto& [number, title] : controller.device.menuTitles)
        pages.push_back(std::make_unique<TabView>(&control, &control, &controller, pages.empty(), title == "Device Info",
                                                  number, number == 10 ? &refresh : nullptr));
    int compared = 0;
    for (const auto& page : pages) {
        page->UpdatePageValues();
        for (QRadioButton* button : page->findChildren<QRadioButton*>()) {
            const std::string name = TabView::hintOf(button).toStdString();
            // Unchecked buttons are skipped, and so are COMADDLEGONOFF and PULSEFREQ, whose
            // checked button the generic page tests show need not follow the stored value.
            if (!button->isChecked() || name == "COMADDLEGONOFF" || name == "PULSEFREQ") continue;
            EXPECT_EQ(std::to_string(TabView::tagOf(button)), simtest::dumpValue(dump, name)) << name;
            ++compared;
        }
        for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
            const Parameter* parameter = page->parameterOf(edit);
            // Floats, text and disabled edits are skipped. toLongLong ignores leading zeros, so
            // "0000042" compares equal to 42.
            if (parameter == nullptr || !edit->isEnabled() || parameter->isFloat() || parameter->isText()) continue;
            const std::string device = simtest::dumpValue(dump, parameter->name);
            if (device == "<missing>") continue;  // kept by the program only
            EXPECT_EQ(edit->text().toLongLong(), std::stoll(device)) << parameter->name;
            ++compared;
        }
        control.setCurrentWidget(page.get());
        testsupport::saveScreenshot(&control, QString("page-after-read-S482-P-%1").arg(page->menuNumber()));
    }
    // More than 40 comparisons must have run, so an empty or unread page set cannot pass.
    EXPECT_GT(compared, 40);
    const auto find = [&](const char* name) {
        for (const auto& page : pages)
            if (auto* edit = page->findChild<QLineEdit*>(name)) return edit->text();
        return QString();
    };
    EXPECT_EQ(find("TAGNUMBER"), "0000042");
    EXPECT_EQ(find("PWDSETTINGS"), "0007");
    EXPECT_EQ(find("FLOWRATECUTOFF"), "45");
    // A device session's pages carry their command buttons.
    EXPECT_NE(pages.front()->findChild<QPushButton*>("btnRefresh"), nullptr);
    // The page given the refresh flag leaves it false after the pages are built and updated.
    EXPECT_FALSE(refresh);
}

}  // namespace
