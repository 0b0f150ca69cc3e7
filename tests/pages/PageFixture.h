// A controller with a few hand-made parameters and a page control, for
// building single pages without a library on disk.
#pragma once

#include "controller/Datacontrollerclass.h"
#include "pages/Tabviewclass.h"

#include <QStackedWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pagetest {

struct ParameterRow {
    std::string name;
    int menu = 1;
    int position = 0;
    int access = 1;
    std::int64_t value = 0;
    std::vector<std::string> choices = {};
    bool isFloat = false;
    bool isText = false;
    int maxLength = 7;
    std::string text = "";
};

class PageFixture {
public:
    PageFixture() { control.resize(800, 700); }
    ~PageFixture()
    {
        built.reset();
        controller.ClearParameters();
    }

    Parameter& add(const ParameterRow& row)
    {
        auto* parameter = new Parameter(row.name + " caption", 1000, 4, row.menu, row.value, row.choices,
                                        row.access, row.isFloat, row.position, row.maxLength, row.isText,
                                        row.text);
        parameter->setName(row.name);
        controller.parameters.push_back(parameter);
        controller.RebuildParameterIndex();
        return *parameter;
    }
    // A value the page reads but does not show (kept on a menu of its own).
    Parameter& setting(const std::string& name, std::int64_t value) { return add({name, 99, 0, 1, value}); }

    TabView& page(const std::string& caption, int menu = 1, SessionMode mode = SessionMode::smOffline, bool* refresh = nullptr)
    {
        controller.device.menuTitles[menu] = caption;
        controller.SetSessionMode(mode);
        built = std::make_unique<TabView>(&control, &control, &controller, true, false, menu, refresh);
        built->resize(control.size());
        return *built;
    }

    DataController controller;
    QStackedWidget control;
    std::unique_ptr<TabView> built;
};

}  // namespace pagetest
