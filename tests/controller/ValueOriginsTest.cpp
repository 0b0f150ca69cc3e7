// Where values came from, against a simulated instrument: a read cancelled or
// partly failed leaves values unread, a write gives the device back only what
// was read, loaded or typed, and a saved file keeps the unread ones marked.
#include "TransferFixture.h"

#include "controller/ValueOrigins.h"
#include "definitions/IniFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using namespace transfertest;
using By = controller::ValueChangeScope::By;

namespace {

constexpr SessionMode kDeviceSession = SessionMode::smDevice;

// Every parameter's value on the device, by name (linearization points included).
std::map<std::string, std::string> deviceValues(TransferSetUp& setUp)
{
    const std::string dump = setUp.dump();
    std::map<std::string, std::string> values;
    for (const Parameter* p : setUp.controller().parameters) values[p->getName()] = simtest::dumpValue(dump, p->getName());
    return values;
}

// The names whose device value differs between two dumps.
std::vector<std::string> changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : before)
        if (after.at(name) != value) names.push_back(name);
    return names;
}

void typeValue(DataController& controller, Parameter& parameter, std::int64_t value)
{
    const controller::ValueChangeScope edit(controller, By::User);
    parameter.setValue(value);
}

void typeText(DataController& controller, Parameter& parameter, const std::string& text)
{
    const controller::ValueChangeScope edit(controller, By::User);
    parameter.setTextValue(text);
}

// A device session with an instrument that never answers for INT4.
void startInASessionSilentAtInt4(TransferSetUp& setUp)
{
    std::vector<std::string> args = kDistinctValues;
    args.insert(args.end(), {"--silent-register", "1054"});
    setUp.start(args);
    setUp.controller().SetSessionMode(kDeviceSession);
}

}  // namespace

// As the window's Connect leaves it: a device session whose values are the
// model's defaults until a read confirms them. Cancelled at any point, the
// read followed by a write changes on the device exactly what the user typed.
TEST(ValueOrigins, ACancelledReadThenAWriteChangesOnlyWhatWasTyped)
{
    struct Case {
        const char* cancelDuring;
        std::vector<std::string> read, notRead;
        // Typed after the read: one value that was read, one that was not.
        const char* typedRead;
        const char* typedUnread;
    };
    const Case cases[] = {
        {"Settings", {"TOTAL", "INT4"}, {"KFACTTOTAL1", "FREQ0", "MFACT0", "TAG", "COMPARITY"}, "INT2", "CODE"},
        {"Flowmeter", {"INT8", "KFACTTOTAL1"}, {"FREQ3", "MFACT3", "LOGTIME", "CODE"}, "INT3", "TAG"},
        {"Clock", {"FREQF", "MFACTF", "NZLDATE"}, {"TAG", "CODE", "COMSPEED"}, "INT5", "CODE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancelDuring);
        TransferSetUp setUp;
        setUp.start();
        DataController& controller = setUp.controller();
        controller.SetSessionMode(kDeviceSession);
        const std::string menu = std::string("Currently reading menu: ") + c.cancelDuring;
        std::map<std::string, std::string> before;
        {
            WatchProgress watch([&](ProgressView& view) {
                if (view.CurrentMenuText() == menu && view.ParametersDone() == 1) view.Cancel();
            });
            std::string message;
            ASSERT_TRUE(controller.ReadConfiguration(message, {}, true));
            ASSERT_EQ(message, "Read operation incomplete, canceled by user.");
        }
        for (const auto& name : c.read) {
            EXPECT_EQ(setUp.parameter(name).getOrigin(), ValueSource::Device) << name;
            EXPECT_FALSE(controller.IsNotRead(setUp.parameter(name))) << name;
            EXPECT_EQ(setUp.parameter(name).origin.lastRead, setUp.parameter(name).snapshot()) << name;
        }
        for (const auto& name : c.notRead) {
            EXPECT_TRUE(controller.IsNotRead(setUp.parameter(name))) << name;
            EXPECT_FALSE(setUp.parameter(name).origin.lastRead.has_value()) << name;
        }
        before = deviceValues(setUp);

        Parameter& typedRead = setUp.parameter(c.typedRead);
        Parameter& typedUnread = setUp.parameter(c.typedUnread);
        const std::size_t leftBeforeTyping = controller.CountLeftByWrite({});
        if (typedRead.isText()) typeText(controller, typedRead, "RD");
        else typeValue(controller, typedRead, 42);
        if (typedUnread.isText()) typeText(controller, typedUnread, "UN");
        else typeValue(controller, typedUnread, 43);
        EXPECT_EQ(typedUnread.getOrigin(), ValueSource::Typed);
        EXPECT_EQ(controller.CountLeftByWrite({}), leftBeforeTyping - 1) << "a typed value is written";
        EXPECT_NE(controller::writeQuestion(controller.CountLeftByWrite({}))
                      .find(std::to_string(controller.CountLeftByWrite({})) +
                            " parameters were not read from the device and will be left as they are on the device."),
                  std::string::npos);

        std::string message;
        ASSERT_TRUE(controller.WriteConfiguration(message, {}, false));
        EXPECT_EQ(message, "");
        const std::vector<std::string> expected =
            typedRead.getName() < typedUnread.getName()
                ? std::vector<std::string>{typedRead.getName(), typedUnread.getName()}
                : std::vector<std::string>{typedUnread.getName(), typedRead.getName()};
        EXPECT_EQ(changed(before, deviceValues(setUp)), expected);
    }
}

// A parameter the device never answers for keeps the device's value through a
// write, also after it had been read once before.
TEST(ValueOrigins, AParameterWhoseReadFailedIsNotWritten)
{
    TransferSetUp setUp;
    startInASessionSilentAtInt4(setUp);
    DataController& controller = setUp.controller();
    Parameter& silent = setUp.parameter("INT4");
    silent.setOrigin(ValueSource::Device);  // as a read before the device fell silent there would leave it
    std::string message;
    ASSERT_TRUE(controller.ReadConfiguration(message, {}, false));
    ASSERT_NE(message.find("Please check the error log: "), std::string::npos);
    EXPECT_EQ(silent.getOrigin(), ValueSource::NotRead);
    EXPECT_EQ(controller.CountLeftByWrite({}), 1u);
    EXPECT_NE(controller::writeQuestion(1).find(
                  "\r\n\r\n1 parameter was not read from the device and will be left as it is on the device."),
              std::string::npos);
    std::vector<std::string> notRead;
    for (const Parameter* p : controller.NotReadParameters()) notRead.push_back(p->getName());
    EXPECT_EQ(notRead, std::vector<std::string>{"INT4"});

    message.clear();
    ASSERT_TRUE(controller.WriteConfiguration(message, {}, false));
    EXPECT_EQ(message, "") << "the silent register was not asked for";
    EXPECT_EQ(setUp.deviceValue("INT4"), "3735928559");
}

// A file saved after such a read names the unread values in a section of its
// own: loaded again they stay unread, while the values the file holds (and
// nothing the file left out) go to the device.
TEST(ValueOrigins, AFileKeepsTheUnreadValuesMarkedAndAWriteLeavesThem)
{
    TransferSetUp setUp;
    startInASessionSilentAtInt4(setUp);
    DataController& controller = setUp.controller();
    std::string message;
    ASSERT_TRUE(controller.ReadConfiguration(message, {}, false));
    const std::string path = setUp.library.dir.file("partial.kvc");
    ASSERT_TRUE(controller.saveConfiguration(path, '='));

    IniFile saved;
    ASSERT_TRUE(saved.load(path));
    EXPECT_TRUE(saved.hasKey(controller::kNotReadSection, "INT4"));
    EXPECT_EQ(saved.readString(controller::kNotReadSection, "INT4"), "Four bytes");
    EXPECT_FALSE(saved.hasKey(controller::kNotReadSection, "INT3"));
    // What every reader of the file has always read is still there.
    EXPECT_EQ(saved.readString("MODEL", "ID"), "K100-P_030700");
    EXPECT_EQ(saved.readString("SETTINGS", "INT3"), "11259375");

    // The file edited by hand: one value changed, one line taken out.
    std::string text = setUp.library.dir.read("partial.kvc");
    const auto replaceLine = [&text](const std::string& key, const std::string& line) {
        const auto at = text.find(key + std::string(20 - key.size(), ' ') + "= ");
        ASSERT_NE(at, std::string::npos) << key;
        text.replace(at, text.find("\r\n", at) - at, line);
    };
    replaceLine("INT1", "INT1=77");
    replaceLine("INT2", "");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;

    ASSERT_TRUE(controller.loadConfiguration(path, false, message)) << message;
    EXPECT_EQ(setUp.parameter("INT4").getOrigin(), ValueSource::NotRead);
    EXPECT_EQ(setUp.parameter("INT2").getOrigin(), ValueSource::ModelDefault) << "left out of the file: its default";
    EXPECT_EQ(setUp.parameter("INT1").getOrigin(), ValueSource::File);
    EXPECT_EQ(setUp.parameter("TAG").getOrigin(), ValueSource::File);
    // INT2 is asked about on its own: the write sends its default only when the user agrees.
    EXPECT_EQ(controller.CountLeftByWrite({}), 1u);

    const auto before = deviceValues(setUp);
    message.clear();
    ASSERT_TRUE(controller.WriteConfiguration(message, {}, false));
    EXPECT_EQ(message, "");
    EXPECT_EQ(changed(before, deviceValues(setUp)), std::vector<std::string>{"INT1"});
    EXPECT_EQ(setUp.deviceValue("INT2"), "51966");
    EXPECT_EQ(setUp.deviceValue("INT4"), "3735928559");
}

// Which values count as chosen, and where a model's defaults are the
// configuration itself (without a device) rather than values not read.
TEST(ValueOrigins, DefaultsAreUnreadOnlyWhereADeviceHoldsTheValues)
{
    struct Case {
        const char* what;
        SessionMode sessionMode;
        std::function<void(DataController&)> act;
        bool notRead;
        bool listedInFile;
    };
    const Case cases[] = {
        {"a model's defaults in a device session", kDeviceSession, [](DataController&) {}, true, true},
        {"the default configuration loaded after the set-up", kDeviceSession,
         [](DataController& c) { EXPECT_TRUE(c.loadDefaultConfiguration()); }, true, true},
        {"the default configuration the user asked for", kDeviceSession,
         [](DataController& c) { EXPECT_TRUE(c.loadDefaultConfiguration(true)); }, false, false},
        {"factory defaults the user asked for", kDeviceSession, [](DataController& c) { c.resetToDefaults(true); },
         false, false},
        {"a value the program set while refreshing a page", kDeviceSession,
         [](DataController& c) {
             const controller::ValueChangeScope refresh(c, By::Program);
             const controller::ValueChangeScope handler(c, By::User);
             c.FindParameter("INT2")->setValue(9);
         },
         true, true},
        {"a choice clicked again", kDeviceSession,
         [](DataController& c) { const controller::ValueChangeScope edit(c, By::User, c.FindParameter("INT2")); },
         false, false},
        {"a new configuration without a device", SessionMode::smOffline, [](DataController&) {}, false, false},
        {"a value a file listed as not read, without a device", SessionMode::smOffline,
         [](DataController& c) { c.FindParameter("INT2")->setOrigin(ValueSource::NotRead); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScriptedMessages messages;
        LibraryFolder library;
        library.lists(fixtures::lists);
        fixtures::addModel(library, "K100-P_030700", transferModel({}));
        DataController controller;
        controller.device.model = "K100-P";
        controller.device.typeDesignation = "K100-P-ZU";
        controller.device.setVersionText("03:07:00");
        std::string message;
        ASSERT_TRUE(controller.LoadModelDefinition("K100-P", "K100-P-ZU", "030700", message)) << message;
        controller.SetSessionMode(c.sessionMode);
        c.act(controller);
        const Parameter& int2 = *controller.FindParameter("INT2");
        EXPECT_EQ(controller.IsNotRead(int2), c.notRead);
        EXPECT_FALSE(controller.IsNotRead(*controller.FindParameter("NOREGISTER"))) << "no register, no device value";
        const std::string path = library.dir.file("saved.kvc");
        ASSERT_TRUE(controller.saveConfiguration(path, '='));
        IniFile saved;
        ASSERT_TRUE(saved.load(path));
        EXPECT_EQ(saved.hasKey(controller::kNotReadSection, "INT2"), c.listedInFile);
        controller.ClearParameters();
    }
}
