// The models the library ships, and what an instrument's traffic and dump
// say after a transfer, for the tests that run every model.
#pragma once

#include "CliFixture.h"

#include <dirent.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace clitest {

// The newest definition of every model the library ships, by model name.
inline std::vector<std::string> shippedModels()
{
    std::set<std::string> models;
    const std::string folder = simtest::shippedLibrary() + "/cfg/dev";
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            const auto underscore = name.rfind('_');
            if (name.size() > 4 && name.substr(name.size() - 4) == ".cfg" && underscore != std::string::npos)
                models.insert(name.substr(0, underscore));
        }
        ::closedir(dir);
    }
    return {models.begin(), models.end()};
}

// How often each register was written, by the traffic file of a run.
inline std::map<int, int> writesPerRegister(const std::string& trafficFile)
{
    std::istringstream lines(simtest::readFile(trafficFile));
    std::map<int, int> writes;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream columns(line);
        for (std::string field; std::getline(columns, field, ',');) fields.push_back(field);
        if (fields.size() < 5 || fields[2] != "Write registers") continue;
        const int first = std::atoi(fields[3].c_str());
        for (int reg = first; reg < first + std::atoi(fields[4].c_str()); ++reg) ++writes[reg];
    }
    return writes;
}

// Every value the instrument holds; its own counters aside.
inline std::string heldValues(const SimulatedLine& line)
{
    std::istringstream lines(line.dump());
    std::string held;
    for (std::string entry; std::getline(lines, entry);)
        if (entry.rfind("device.", 0) != 0) held += entry + "\n";
    return held;
}

// The text of the newest definition file the library ships for `model`.
inline std::string newestDefinition(const std::string& model)
{
    std::string newest;
    if (DIR* dir = ::opendir((simtest::shippedLibrary() + "/cfg/dev").c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.rfind(model + "_", 0) == 0 && name > newest) newest = name;
        }
        ::closedir(dir);
    }
    return newest.empty() ? std::string() : simtest::readFile(simtest::shippedLibrary() + "/cfg/dev/" + newest);
}

}  // namespace clitest
