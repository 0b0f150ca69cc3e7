// A simulated instrument whose model has a parameter of every kind the
// configuration read and write move (integers of 1 to 8 bytes, floats,
// texts, the signed temperature, sixteen linearization points, the K-factor,
// clock and communication settings), identified and set up in a controller.
#pragma once

#include "ModelFixtures.h"
#include "SimulatedDevice.h"
#include "definitions/LibraryFolder.h"
#include "support/ScriptedMessages.h"

#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace transfertest {

// Changing the title or the factor menu alone lets a test build a model that differs from the
// usual one in only that way; start and transferModel take {} to keep both defaults.
struct ModelShape {
    // The title of the menu holding the FREQ points; anything else than
    // "Linearization" leaves the engines without a factor menu.
    std::string linearizationTitle = "Linearization";
    // The menu of the MFACT factors: the linearization menu (13) or menu 0.
    int factorMenu = 13;
};

// Each point gets its own default: point 2 gives frequency 1074 and factor 522, and point 15 gives
// 1555 and 665.
inline std::string frequencyDefault(int point) { return std::to_string(1000 + 37 * point); }
inline std::string factorDefault(int point) { return std::to_string(500 + 11 * point); }
// Turns a point from 0 to 15 into one hex digit, so 10 becomes "A" and the names run FREQ0 to
// FREQF. The point must stay within 0..15 because it indexes a 16-character literal.
inline std::string pointSuffix(int point) { return std::string(1, "0123456789ABCDEF"[point]); }

// Builds the definition text that start stores in the library folder. As the FREQ and MFACT lines
// fill them, a parameter line's fields after the caption are the register address, the byte size,
// the menu and the default.
inline std::string transferModel(const ModelShape& shape)
{
    // Addresses are packed at two bytes per register, with odd sizes rounded up. INT1 (1 byte)
    // still takes 1050 whole, so INT2 starts at 1051. INT3 takes 1052-1053, INT5 1056-1058, and
    // INT8 ends at 1069, just before SETPOINT. NOREGISTER's address 0 gives it no device value.
    std::string model =
        ";fixture\nID=K100-P;\nVERSION=030700;\nIMAGE=k100.png;\nFLAGS=ZU;\nDESC=Transfer fixture;\n"
        "BRAND=Fixture Instruments;\n[MENUS]\n10=Runtime\n11=Settings\n12=Flowmeter\n13=" +
        shape.linearizationTitle +
        "\n14=Clock\n15=Texts\n21=Modbus\n"
        // Option menus this instrument lacks; named so that menu 0 is none of them.
        "30=Datalogging\n31=Pressure\n32=Temperature\n33=Formula\n[PARAMETERS]\n"
        "TOTAL=Total,1000,8,10,0,fill,0,0,0,14\n"
        "FLOWRATE=Flow rate,1004,4,10,0,fill,0,1,1,9\n"
        "ERRORS=Device errors,1006,2,10,0,fill,0,0,2,5\n"
        "RUNTIMETEMP=Electronics temperature,1007,2,10,0,fill,0,0,3,6\n"
        "INT1=One byte,1050,1,11,1,fill,1,0,0,3\n"
        "INT2=Two bytes,1051,2,11,2,fill,1,0,1,5\n"
        "INT3=Three bytes,1052,3,11,3,fill,1,0,2,8\n"
        "INT4=Four bytes,1054,4,11,4,fill,1,0,3,10\n"
        "INT5=Five bytes,1056,5,11,5,fill,1,0,4,12\n"
        "INT6=Six bytes,1059,6,11,6,fill,1,0,5,14\n"
        "INT7=Seven bytes,1062,7,11,7,fill,1,0,6,16\n"
        "INT8=Eight bytes,1066,8,11,8,fill,1,0,7,19\n"
        "NOREGISTER=Computed value,0,4,11,0,fill,1,0,10,7\n"
        "PASSCODE=Service pass code,1072,4,11,0,fill,2,0,9,6\n"
        "SETPOINT=Set point,1070,4,11,0,fill,1,1,8,8\n"
        "FLOWMTRAUTOKUNIT=Automatic K-factor unit,1100,1,12,1,fill,1,0,0,1\n"
        "KFACTFLOWMTR=K-factor flowmeter,1101,4,12,1000,fill,1,0,1,7\n"
        "KFACTFLOWMTRB=K-factor flowmeter B,1103,4,12,2000,fill,1,0,2,7\n"
        "KFACTFLOWRATE=K-factor flow rate,1107,4,12,4000,fill,1,0,4,7\n"
        "KFACTTOTAL1=K-factor total,1105,4,12,3000,fill,1,0,3,7\n";
    // Each frequency takes three registers at 1150 + 3 * point, so FREQF ends at 1197, below
    // LINPOINTS at 1200. Its factor has address 0 and no register of its own, and the two share
    // the point number in the same field.
    for (int point = 0; point < 16; ++point) {
        const std::string n = pointSuffix(point);
        // For point 10 this gives FREQA, captioned "Point 11 frequency", at 1180 with default
        // 1370, and MFACTA with default 610 in shape.factorMenu.
        model += "FREQ" + n + "=Point " + std::to_string(point + 1) + " frequency," + std::to_string(1150 + 3 * point) +
                 ",6,13," + frequencyDefault(point) + ",fill,1,0," + std::to_string(point) + ",7\n";
        model += "MFACT" + n + "=Point " + std::to_string(point + 1) + " factor,0,3," + std::to_string(shape.factorMenu) +
                 "," + factorDefault(point) + ",fill,1,0," + std::to_string(point) + ",7\n";
    }
    model +=
        "LINPOINTS=Points in use,1200,1,13,16,fill,1,0,16,2\n"
        "LOGDATE=Logger date,1252,4,14,0,fill,1,0,1,6\n"
        "LOGTIME=Logger time,1250,4,14,0,fill,1,0,0,6\n"
        "NZLDATE=Device date,1256,4,14,0,fill,1,0,3,6\n"
        "NZLTIME=Device time,1254,4,14,0,fill,1,0,2,6\n"
        "PULSEFREQ=Pulse frequency,1258,1,14,3,fill,1,0,4,2\n"
        "CODE=Code,1308,6,15,AB,fill,1,0,1,6,1\n"
        "TAG=Tag,1300,16,15,NONE,fill,1,0,0,16,1\n"
        "COMADDRESS=Modbus address,1350,1,21,1,fill,1,0,0,3\n"
        "COMDATABITS=Data bits,1353,1,21,0,fill,1,0,3,1\n"
        "COMMODE=Communication mode,1354,1,21,1,fill,1,0,4,1\n"
        "COMPARITY=Parity,1352,1,21,0,fill,1,0,2,1\n"
        "COMSPEED=Baud rate,1351,1,21,3,fill,1,0,1,1\n"
        "ZUMODE=ZU communication,1355,1,21,0,fill,1,0,5,1\n";
    return model;
}

// Values unlike any default, for every register-backed parameter the device starts with.
inline const std::vector<std::string> kDistinctValues = {
    "--set", "TOTAL=81985529216486895",  // 0x0123456789ABCDEF
    "--set", "FLOWRATE=12.375",
    "--set", "ERRORS=40961",
    "--set", "RUNTIMETEMP=65336",        // -200 as the device's signed 16 bits
    "--set", "INT1=200",
    "--set", "INT2=51966",
    "--set", "INT3=11259375",
    "--set", "INT4=3735928559",
    "--set", "INT5=1099511627775",
    "--set", "INT6=185207048",
    "--set", "INT7=72057594037927935",
    "--set", "INT8=9223372036854775807",
    "--set", "SETPOINT=-3.5",
    "--set", "PASSCODE=615240",
    "--set", "KFACTFLOWMTR=1111",
    "--set", "KFACTFLOWMTRB=2222",
    "--set", "KFACTTOTAL1=3333",
    "--set", "KFACTFLOWRATE=4444",
    "--set", "LOGTIME=134507",
    "--set", "LOGDATE=240309",
    "--set", "NZLTIME=101010",
    "--set", "NZLDATE=231224",
    "--set", "TAG=PUMP STATION 7",
    "--set", "CODE=XY",
};

// Holds one test's library folder, messages and simulated bench. Tests call start before using the
// controller. The destructor clears the controller's parameters before any member is destroyed.
class TransferSetUp {
public:
    TransferSetUp() = default;
    ~TransferSetUp() { controller().ClearParameters(); }

    // Starts the instrument with `simArgs` after the model's own, identifies it and sets the model up.
    void start(std::vector<std::string> simArgs = kDistinctValues, const ModelShape& shape = {}, int tries = 1)
    {
        // The lists and the model must be in the folder first, because the simulator is pointed at
        // its lib directory and loads K100-P at 030700 from there.
        library.lists(fixtures::lists);
        fixtures::addModel(library, "K100-P_030700", transferModel(shape));
        std::vector<std::string> args = {"--library", library.dir.path() + "/lib", "--model", "K100-P", "--version",
                                         "030700", "--type", "K100-P-ZU", "--serial", "4242"};
        // By default the appended arguments load kDistinctValues onto the device, so a read can be
        // told apart from the model's defaults.
        args.insert(args.end(), simArgs.begin(), simArgs.end());
        ASSERT_TRUE(bench.startDevice(args).started());
        bench.openPort();
        bench.link.SetNumberOfTries(tries);
        std::string message;
        ASSERT_TRUE(controller().IdentifyDevice(message)) << message;
        // Uses the model and type designation that the identification just stored in
        // controller().device. This fills the parameters that parameter() then finds.
        ASSERT_TRUE(controller().LoadModelDefinition(controller().device.model, controller().device.typeDesignation,
                                                     "030700", message))
            << message;
    }

    DataController& controller() { return bench.controller; }
    Parameter& parameter(const std::string& name)
    {
        Parameter* found = controller().FindParameter(name);
        // Throws instead of handing back null, so a missing name fails the test with that name.
        if (found == nullptr) throw std::runtime_error("no parameter " + name);
        return *found;
    }
    std::string dump() { return bench.dump(); }
    std::string deviceValue(const std::string& name) { return simtest::dumpValue(dump(), name); }

    // The error logs the program folder holds, by file name.
    std::vector<std::string> errorLogs() const
    {
        std::vector<std::string> logs;
        // A folder that cannot be opened gives an empty list. Names come in readdir order,
        // unsorted, and rfind(prefix, 0) == 0 tests only the start of a name.
        if (DIR* dir = ::opendir(library.dir.path().c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name.rfind("ReadLog", 0) == 0 || name.rfind("WriteLog", 0) == 0) logs.push_back(name);
            }
            ::closedir(dir);
        }
        return logs;
    }
    std::string readLog(const std::string& name) const { return library.dir.read(name); }

    LibraryFolder library;
    testsupport::ScriptedMessages messages;
    controllertest::SimulatedBench bench;
};

// "NAME = value" lines of a dump without the simulator's own state.
inline std::map<std::string, std::string> settings(const std::string& dump)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find(" = ");
        // Lines without " = " are skipped, and so are the simulator's "device." and "logbook"
        // lines. "INT1 = 200" maps INT1 to "200", and a name seen twice keeps its last value.
        if (eq == std::string::npos || line.rfind("device.", 0) == 0 || line.rfind("logbook", 0) == 0) continue;
        values[line.substr(0, eq)] = line.substr(eq + 3);
    }
    return values;
}

// A progress view that lets a test act while the transfer runs.
class WatchedProgress : public ProgressView {
public:
    WatchedProgress(int menuCount, bool readMode, std::function<void(ProgressView&)> onChange)
        : ProgressView(menuCount, readMode), onChange_(std::move(onChange))
    {
    }

protected:
    void refresh() override
    {
        // Hands the view itself to the callback, so it can read the current menu and count and
        // call Cancel while the transfer runs. An empty callback does nothing.
        if (onChange_) onChange_(*this);
    }

private:
    std::function<void(ProgressView&)> onChange_;
};

// Installs a factory that makes WatchedProgress views for as long as the object lives, and puts
// the previous factory back when destroyed. Only transfers run inside its scope report to
// onChange.
class WatchProgress {
public:
    explicit WatchProgress(std::function<void(ProgressView&)> onChange)
    {
        previous_ = installProgressViewFactory([onChange](int menuCount, bool readMode) {
            return std::make_unique<WatchedProgress>(menuCount, readMode, onChange);
        });
    }
    ~WatchProgress() { installProgressViewFactory(previous_); }

private:
    ProgressViewFactory previous_;
};

// The failure lines of an error log (after its four header lines).
inline std::vector<std::string> logEntries(const std::string& log)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits on CRLF. A last piece without CRLF is kept, and a trailing CRLF adds no empty line.
    // For "h1\r\nh2\r\nh3\r\nh4\r\nE1\r\n" the lines are h1 to h4 and E1, giving {E1}. Four lines
    // or fewer give an empty list.
    while (start < log.size()) {
        const auto end = log.find("\r\n", start);
        lines.push_back(log.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    if (lines.size() <= 4) return {};
    return {lines.begin() + 4, lines.end()};
}

}  // namespace transfertest
