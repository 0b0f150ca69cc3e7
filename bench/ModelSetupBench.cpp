// Timed model set-up: LoadModelDefinition for the largest shipped model, and
// for a generated model of 2000 parameters in a library folder of 500
// definition files, where the firmware is found by the VERSION scan; also the
// library listings over that folder. Prints the median and the slowest of the
// runs in milliseconds.
//
//   setwright-bench-modelsetup [--runs N] [--library DIR]
#include "controller/Datacontrollerclass.h"
#include "platform/ProgramDirectory.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

struct Timing {
    double median = 0;
    double slowest = 0;
};

Timing timeRuns(int runs, const std::function<void()>& run)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    // After sorting, index size/2 is the median, the upper of the two middle entries for an even
    // count: 20 runs give index 10. main keeps runs at least 1, so the list is never empty here.
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

void report(const char* what, const Timing& t)
{
    std::printf("%-58s median %8.2f ms   slowest %8.2f ms\n", what, t.median, t.slowest);
}

// The shipped definition file with the most lines, and the version it serves first.
std::pair<std::string, std::string> largestShippedModel(const std::string& folder, std::size_t& lineCount)
{
    // The pair stays empty and lineCount 0 when the folder holds no .cfg file.
    std::pair<std::string, std::string> best;
    lineCount = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".cfg") continue;
        std::ifstream in(entry.path());
        std::size_t lines = 0;
        std::string line;
        while (std::getline(in, line)) ++lines;
        // Only a strictly longer file wins, so among files with equal line counts the first one
        // the directory iteration yields is kept, and that order is unspecified.
        if (lines <= lineCount) continue;
        lineCount = lines;
        const std::string name = entry.path().filename().string();
        // The stem is the text before the first underscore and the version the six characters
        // after it: M1000-P_030500.cfg gives M1000-P and 030500.
        best = {name.substr(0, name.find('_')), name.substr(name.find('_') + 1, 6)};
    }
    return best;
}

// Built by appending: GCC 12 warns falsely about "literal" + std::to_string(...).
std::string numbered(const char* prefix, int number)
{
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

void write(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// 499 ordinary models of 120 parameters, and G2000-P whose file is named after
// 03:06:00 but also serves 03:07:00, so asking for 03:07:00 scans the folder.
void generateLibrary(const std::string& root)
{
    const std::string dev = root + "/lib/cfg/dev/";
    write(root + "/lib/cfg/lists.ini", "LI-UNITS=l,m3,USgal,t-kg\nLI-DECIMALS=0,0.0,0.00,0.000\n");
    // Writes one definition and its label file; the definition names 20 menus, 10 to 29, and every
    // parameter is placed in one of them.
    const auto model = [&](const std::string& stem, const std::string& id, const std::string& versions, int count) {
        std::string text = "ID=" + id + ";\nVERSION=" + versions + ";\nIMAGE=x.png;\nFLAGS=EG,EL,TA,TP,ZL;\n" +
                           "DESC=Generated;\nDESC_EL=Generated for liquids;\nBRAND=Bench;\n[MENUS]\n";
        for (int menu = 10; menu < 30; ++menu) text += std::to_string(menu) + "=Menu " + std::to_string(menu) + "\n";
        text += "[PARAMETERS]\n";
        std::string labels;
        for (int i = 0; i < count; ++i) {
            const std::string name = numbered("P", 100000 + i);
            const int menu = 10 + i % 20;
            // For i = 5 this writes P100005=Parameter 5,1020,4,15,5,fill,1,0,0,7: the menu is 10 +
            // 5 % 20, UNITS appears only when i is a multiple of 3, and the second-to-last field
            // is i / 20.
            text += name + "=Parameter " + std::to_string(i) + "," + std::to_string(1000 + 4 * i) + ",4," +
                    std::to_string(menu) + "," + std::to_string(i) + "," + (i % 3 == 0 ? "UNITS" : "fill") +
                    ",1,0," + std::to_string(i / 20) + ",7\n";
            // Parameters with i % 4 == 0 get a VAL label and those with i % 4 == 1 a UNIT label
            // naming the parameter just before, so i = 5 refers to P100004; the rest get none.
            if (i % 4 == 0) labels += "LBL-" + name + "V=VAL,0," + name + ",P100001\n";
            if (i % 4 == 1) labels += "LBL-" + name + "U=UNIT,0," + name + "," + numbered("P", 100000 + i - 1) + ",seconds\n";
        }
        // The file names carry only the first listed version; any later ones appear only on the
        // VERSION line.
        const std::string first = versions.substr(0, 6);
        write(dev + stem + "_" + first + ".cfg", text);
        write(dev + "lbl/" + stem + "_" + first + "_lbls.cfg", labels);
    };
    // The ordinary models are M1000-P to M1498-P, so the last one written is the id that
    // FindModelKeyById looks up below.
    for (int i = 0; i < 499; ++i) {
        const std::string stem = numbered("M", 1000 + i) + "-P";
        model(stem, stem, "030500,030600", 120);
    }
    model("G2000-P", "G2000-P", "030600,030700", 2000);
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 20;
    std::string shipped = SETWRIGHT_SOURCE_DIR;
    // Arguments are read only as pairs: a flag given last without a value and any unknown argument
    // are ignored, and --runs below 1 becomes 1.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--library") == 0) shipped = argv[++i];
    }

    std::size_t lines = 0;
    // The shipped folder is scanned directly, before the program directory is set, and the version
    // found there is the one loaded.
    const auto [stem, version] = largestShippedModel(shipped + "/lib/cfg/dev/", lines);
    platform::setProgramDirectory(shipped);
    std::size_t parameterCount = 0;
    // Each call builds a fresh DataController, so every timed run includes construction, loading
    // and ClearParameters; a failed load ends the program with status 1 instead of timing a broken
    // run.
    const auto setUp = [&](const std::string& model, const std::string& type, const std::string& v) {
        DataController controller;
        controller.device.model = model;
        controller.device.typeDesignation = type;
        std::string message;
        if (!controller.LoadModelDefinition(model, type, v, message)) {
            std::fprintf(stderr, "%s %s: %s\n", type.c_str(), v.c_str(), message.c_str());
            std::exit(1);
        }
        parameterCount = controller.parameters.size();
        controller.ClearParameters();
    };
    const Timing largest = timeRuns(runs, [&] { setUp(stem, stem + "-EL-TA-ZL", version); });
    std::printf("largest shipped model %s_%s (%zu lines), %zu parameters set up\n", stem.c_str(), version.c_str(),
                lines, parameterCount);
    report("LoadModelDefinition, largest shipped model", largest);

    testsupport::TempDir folder;
    generateLibrary(folder.path());
    // The generated tree uses the same lib/cfg/dev layout as the shipped one, so pointing the
    // program directory at the temporary folder is all the loads below need.
    platform::setProgramDirectory(folder.path());
    std::printf("generated library: 500 definition files in %s\n", folder.path().c_str());
    report("LoadModelDefinition, 2000 parameters, exact file name",
           timeRuns(runs, [&] { setUp("G2000-P", "G2000-P-EL-TA-ZL", "030600"); }));
    report("LoadModelDefinition, 2000 parameters, found by VERSION scan",
           timeRuns(runs, [&] { setUp("G2000-P", "G2000-P-EL-TA-ZL", "030700"); }));
    std::printf("  (%zu parameters set up)\n", parameterCount);

    // One controller serves all the listing timings, each reading the generated folder set as the
    // program directory above.
    DataController controller;
    std::size_t count = 0;
    report("ListModelNames over 500 files", timeRuns(runs, [&] { count = controller.ListModelNames().size(); }));
    std::printf("  (%zu names)\n", count);
    report("ListDefinitionStems over 500 files", timeRuns(runs, [&] { controller.ListDefinitionStems(); }));
    report("FindModelKeyById, last file", timeRuns(runs, [&] { controller.FindModelKeyById("M1498-P"); }));
    report("ListFirmwareVersions of the 2000-parameter model",
           timeRuns(runs, [&] { controller.ListFirmwareVersions("G2000-P"); }));
    // The device fields are set before LoadModelHeader, which takes model, type and version from
    // the controller rather than from arguments.
    controller.device.model = "G2000-P";
    controller.device.typeDesignation = "G2000-P";
    controller.device.setVersionText("03:07:00");
    report("LoadModelHeader, 2000 parameters, VERSION scan", timeRuns(runs, [&] { controller.LoadModelHeader(); }));
    platform::setProgramDirectory("");
    return 0;
}
