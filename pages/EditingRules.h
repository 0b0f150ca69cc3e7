// What a page does when the user changes a control or leaves an edit: the
// value goes into the parameter, limits are enforced, dependent settings
// follow and the configuration counts as changed. The rules keep the layout
// values as they last saw them, to know when a change asks for a new build.
#pragma once

#include "pages/LayoutValues.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DataController;
class PageCommands;
class Parameter;
class QLineEdit;
class QObject;
class TabView;
struct ValueSnapshot;

class EditingRules {
public:
    EditingRules(TabView& page, DataController& controller, PageCommands& commands);

    // The page was built by these values.
    void pageBuilt(const LayoutValues& values) { seen_ = values; }
    const LayoutValues& seen() const { return seen_; }
    // Takes the values that decide the layout as they are now; true when one changed.
    bool takeLayoutChanges();

    // The handlers behind TabView's of the same names.
    void valueChanged(QObject* sender);
    void exit(QObject* sender);
    void commitFocusedEdit();
    void pulseWidthKeyPress();
    // A linearization edit, which has no exit rules, shows its stored value again once it is left.
    void settleLinearizationEdit(QLineEdit* edit);
    void revertValues(const std::vector<Parameter*>& parameters);
    void takeValues(const std::vector<Parameter*>& parameters,
                    const std::function<const ValueSnapshot*(const Parameter&)>& valueOf);
    // Undo and Redo (ReplayedValues.cpp): each parameter gets `setValue`'s value as an edit
    // would give it, then `settle` gives it the origin it had at that point of the history.
    void replayValues(const std::vector<Parameter*>& parameters, const std::function<void(Parameter&)>& setValue,
                      const std::function<void(Parameter&)>& settle);

private:
    // Storing edits and their limits (EditingRules.cpp).
    bool storeEdit(Parameter& parameter, const QString& text);
    void rejectNumber(Parameter& parameter, QLineEdit* edit, const QString& text);
    // False when the text was no number: it was put back and nothing stored.
    bool applyExitLimits(Parameter& parameter, QLineEdit* edit);
    // The parameter a handler's sender chose, whatever value it leaves: a
    // choice clicked, or an edit the user typed into.
    Parameter* chosenBy(QObject* sender) const;
    void markChanged();
    // The pulse frequency's choice for the width as it is now.
    void followPulseWidth(Parameter& frequency);

    // Dependent settings (DependentSettings.cpp).
    void applyDependentSettings();
    void setIfPresent(const std::string& name, std::int64_t value);
    void hideIfPresent(const std::string& name, bool hidden);

    // Values set as a user's edit would set them (TakenValues.cpp).
    // The parameters with those that are part of their values on the page.
    std::vector<Parameter*> withValueParts(const std::vector<Parameter*>& parameters) const;
    // Sets the values under a user's edit; true when the page must be built anew.
    bool setValuesAsEdited(const std::vector<Parameter*>& parameters, const std::function<void(Parameter&)>& setValue);
    // The page shows the values just set.
    void showValuesSet(const std::vector<Parameter*>& parameters, bool rebuild);

    TabView& page_;
    DataController& controller_;
    PageCommands& commands_;
    LayoutValues seen_;
};
