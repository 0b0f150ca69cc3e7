// The simulated instrument takes its model from the library through the
// program's own reader and records: a fresh device holds what the program's
// reset to defaults gives, whatever the default fields look like.
#include "definitions/Filemanagerclass.h"
#include "platform/ProgramDirectory.h"
#include "sim/DeviceModel.h"
#include "sim/ModelLibrary.h"
#include "support/ProgramRegisters.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Points the program at a library directory for as long as this object lives, and clears it on
// destruction so later tests do not find the temporary library.
struct ProgramDirectory {
    explicit ProgramDirectory(const std::string& path) { platform::setProgramDirectory(path); }
    ~ProgramDirectory() { platform::setProgramDirectory(""); }
};

}  // namespace

TEST(SimulatorModel, FreshDeviceHoldsWhatTheProgramsResetGives)
{
    testsupport::TempDir dir;
    const ProgramDirectory programDirectory(dir.path());
    // Each default is chosen to be awkward: a float, a number beyond 32 bits, a negative, an odd
    // byte size, surrounding spaces and junk, a padded text, float plus text, a list unit, and a
    // parameter with no register.
    dir.write("lib/cfg/dev/X12-P_030700.cfg",
              "ID=X12-P;\r\nVERSION=030700;\r\n10=General\r\n"
              "KFACTOR=K-factor,1300,4,10,1.5,fill,1,1,0,8\r\n"    // a float default is read as an integer
              "BIG=Large number,1310,8,10,99999999999,fill,1,0,1,12\r\n"  // beyond 32 bits
              "NEGATIVE=Negative,1320,2,10,-2,fill,1,0,2,5\r\n"
              "ODD=Odd size,1330,3,10,70000,fill,1,0,3,6\r\n"
              "SPACED=Spaced,1340,2,10, +12x,fill,1,0,4,3\r\n"
              "TAG=Tag,1350,8,10,  NONE,fill,1,0,5,8,1\r\n"
              "BOTH=Float and text,1360,4,10,2.75,fill,1,1,6,8,1\r\n"
              "UNIT=Unit,1370,1,10,2,UNITS,1,0,7,1\r\n"
              "PASSCODE=Pass code,1380,2,10,1234,fill,1,0,8,4\r\n"
              "NOREGISTER=No register,0,2,10,5,fill,1,0,9,4\r\n");
    // A label file and a lists file are written too. UNIT's default picks from LI-UNITS.
    dir.write("lib/cfg/dev/lbl/X12-P_030700_lbls.cfg", ";none\r\n");
    dir.write("lib/cfg/lists.ini", "LI-UNITS=a,b,c\r\n");

    std::string error;
    sim::DeviceSetup setup;
    // The simulator reads the model through the same library path that the FileManager below uses.
    ASSERT_TRUE(sim::loadModel("X12-P", "", "030700", setup.parameters, error)) << error;
    setup.identity.model = "X12-P";
    setup.identity.version = 30700;
    setup.line = sim::factoryLine();
    sim::DeviceModel device;
    ASSERT_TRUE(device.setup(setup, error)) << error;

    const FileManager files("X12-P", "", "030700", error);
    ASSERT_EQ(error, "");
    const auto records = testsupport::programDefaults(files);
    // All ten definition lines should come back as records.
    ASSERT_EQ(records.size(), 10u);
    for (const auto& record : records) {
        // NOREGISTER has address 0 and is skipped, leaving nine to compare.
        if (record.getAddress() <= 0) continue;
        // The byte size is rounded up to whole registers: ODD, with 3 bytes, takes 2 registers.
        const auto count = (record.getSize() + 1) / 2;
        EXPECT_EQ(device.registers().read(static_cast<std::uint16_t>(record.getAddress()), count),
                  testsupport::programWireBytes(record))
            << record.getName();
    }
}

// The simulator finds its library where it is built and where a package installs it.
TEST(SimulatorModel, LibraryIsFoundBesideAboveOrInTheInstalledDataFolder)
{
    testsupport::TempDir root;
    std::filesystem::create_directories(root.path() + "/build/lib/cfg");
    std::filesystem::create_directories(root.path() + "/build/sim");
    std::filesystem::create_directories(root.path() + "/usr/bin");
    // An executable directly in build, or in build/sim, finds build/lib because that folder
    // exists.
    EXPECT_EQ(sim::resolveLibrary("", root.path() + "/build/setwright-sim"), root.path() + "/build/lib");
    EXPECT_EQ(sim::resolveLibrary("", root.path() + "/build/sim/setwright-sim"), root.path() + "/build/lib");
    // An executable in usr/bin falls back to the installed data folder under usr/share, even
    // though that folder was not created.
    EXPECT_EQ(sim::resolveLibrary("", root.path() + "/usr/bin/setwright-sim"), root.path() + "/usr/share/setwright/lib");
    // A library path that is given explicitly wins over any search.
    EXPECT_EQ(sim::resolveLibrary("/given", root.path() + "/usr/bin/setwright-sim"), "/given");
}
