// A page of a hand-made model, without a device: just the parameters a rule
// names, on one menu, so each rule can be seen on its own.
#pragma once

#include "controller/Datacontrollerclass.h"
#include "pages/Tabviewclass.h"
#include "support/ScriptedMessages.h"

#include <QLineEdit>

#include <memory>
#include <string>
#include <vector>

namespace pagetest {

struct ParameterRow {
    std::string name;
    std::int64_t value = 0;
    bool isFloat = false;
    bool isText = false;
    int maxLength = 7;
    std::vector<std::string> choices = {};
};

class OfflinePage {
public:
    explicit OfflinePage(const std::vector<ParameterRow>& rows, const std::string& caption = "Settings")
    {
        int position = 0;
        for (const ParameterRow& row : rows) {
            auto* parameter = new Parameter(row.name + " text", 1000 + position * 8, row.isText ? 16 : 4, 21,
                                            row.value, row.choices, 1, row.isFloat, position, row.maxLength,
                                            row.isText, "");
            parameter->setName(row.name);
            parameter->setValue(row.value);
            if (row.isFloat) parameter->setFloatValue(static_cast<float>(row.value));
            controller.parameters.push_back(parameter);
            ++position;
        }
        controller.RebuildParameterIndex();
        controller.device.menuTitles[21] = caption;
        controller.SetSessionMode(SessionMode::smOffline);
    }

    TabView& page()
    {
        if (!page_) {
            page_ = std::make_unique<TabView>(nullptr, nullptr, &controller, true, false, 21);
            PageHooks hooks;
            hooks.changed = &changed;
            page_->setHooks(std::move(hooks));
        }
        return *page_;
    }
    QLineEdit* edit(const std::string& name) { return page().findChild<QLineEdit*>(QString::fromStdString(name)); }
    Parameter& parameter(const std::string& name) { return *controller.FindParameter(name); }

    // The user puts `text` over the edit's content, as a paste does (no key
    // filter), and leaves it.
    void typeAndLeave(const std::string& name, const std::string& text)
    {
        QLineEdit* field = edit(name);
        field->selectAll();
        field->insert(QString::fromStdString(text));
        page().ControlExit(field);
    }

    testsupport::ScriptedMessages messages;
    DataController controller{nullptr};
    bool changed = false;

private:
    std::unique_ptr<TabView> page_;
};

}  // namespace pagetest
