// What an as-left report says about a configuration, in words a customer reads:
// who and where, the instrument's identity, when and with which tool, then every
// menu as a table of captions, values as the pages show them and units, marking
// what differs from the model's default configuration. Turned into pages by the
// report library, into text by whoever needs it.
#pragma once

#include <string>
#include <utility>
#include <vector>

class DataController;

namespace report {

struct ReportRow {
    std::string name;     // the parameter's name, for whoever checks the report against a file
    std::string caption;
    std::string value;
    std::string unit;
    bool differsFromDefault = false;  // a setting whose value is not the default configuration's
};

struct ReportMenu {
    int number = 0;
    std::string title;
    std::vector<ReportRow> rows;
};

struct ReportContent {
    std::string company;
    std::string location;
    // (label, value) in the order the report shows them: model, type, firmware, serial, TAG number, options.
    std::vector<std::pair<std::string, std::string>> identity;
    std::string dateTime;
    std::string toolVersion;
    std::vector<ReportMenu> menus;  // every text in UTF-8, each one line (storedtext::lineText)
};

// The controller's configuration now. The default configuration is the model's
// saved one where there is one, else the model's defaults; nothing is written.
ReportContent reportOf(DataController& controller);

}  // namespace report
