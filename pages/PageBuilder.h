// What a page shows for the current values: which parameters it leaves off
// and the control each remaining one gets, in the generic layout or in the
// layouts of their own of the device, data-logging and linearization pages.
// The layout values are read once per build and decide the whole build.
#pragma once

#include "controller/SessionMode.h"
#include "pages/LayoutValues.h"

#include <optional>
#include <string>
#include <vector>

class DataController;
class PageFrame;
class Parameter;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QWidget;
class TabView;

class PageBuilder {
public:
    PageBuilder(TabView& page, PageFrame& frame, DataController& controller);

    // Builds the content into the frame's panel for the current values.
    void build();
    // The buttons of a connected device's page that outlive a rebuild.
    void addCommandButtons();

    // The layout values the last build was made by.
    const LayoutValues& layout() const { return layout_; }
    QTimeEdit* timePicker() const { return timePicker_; }
    QDateEdit* datePicker() const { return datePicker_; }
    double maxFrequency() const { return maxFrequency_; }
    int clearButtonCount() const { return clearButtonCount_; }
    bool deviceButtonsAdded() const { return deviceButtonsAdded_; }
    // The highest pulse frequency the width allows, computed anew and shown in `label`.
    void showMaxFrequency(QLabel* label);

private:
    // The generic page (PageBuilder.cpp).
    void buildGenericPage();
    void readLayoutValues();
    bool leftOff(const Parameter& parameter) const { return whyLeftOff(parameter).has_value(); }
    // Why the page leaves the parameter off: no value when it is shown; else the settings that would
    // show it, all together ("K-factor mode is Dual"), none when it is shown inside another control.
    std::optional<std::vector<std::string>> whyLeftOff(const Parameter& parameter) const;
    // "Caption is Choice" of a parameter and one of its values, as the user sees them; "" without the parameter.
    std::string settingIs(const std::string& name, int value, bool is = true) const;
    // A page left with nothing to show says in one line what would fill it.
    void showEmptyNote();
    std::vector<Parameter*> parametersInPositionOrder() const;

    // Control kinds (PageControls.cpp).
    void bind(QWidget* control, const std::string& name);
    // An edit or picker that is not the only control of its box gets no name
    // from the box's title: it carries its parameter's caption itself.
    static void nameForScreenReaders(QWidget* control, const std::string& caption);
    void placeEditable(Parameter& parameter, bool withPulseBox);
    void addReadOnlyDisplay(Parameter& parameter);
    void addChoiceSet(QGroupBox* box, Parameter& parameter, bool keepWidth);
    void addTextEdit(QGroupBox* box, Parameter& parameter);
    QLineEdit* addNumberEdit(QWidget* box, Parameter& parameter, bool withNote = true);
    void addPulseBox(Parameter& pulseWidthParameter);
    void addNoteLabel(QHBoxLayout* row, const Parameter& parameter);

    // Pages with layouts of their own (SpecialPages.cpp).
    void buildDevicePage();
    void buildDataloggingPage();
    void buildLinearizationPage();
    void addDisabledEdit(QGroupBox* box, const Parameter& parameter, const std::string& text);
    QTimeEdit* addTimePicker(QWidget* parent, const Parameter& parameter, bool withSeconds);
    QDateEdit* addDatePicker(QWidget* parent, const Parameter& parameter);
    void addClockRow(QGroupBox* box, const Parameter& parameter, bool time, const char* currentName,
                     const char* customName, bool logger);

    TabView& page_;
    PageFrame& frame_;
    DataController& controller_;
    const std::string& caption_;
    LayoutValues layout_;
    QTimeEdit* timePicker_ = nullptr;
    QDateEdit* datePicker_ = nullptr;
    double maxFrequency_ = 0.0;
    int clearButtonCount_ = 0;
    bool deviceButtonsAdded_ = false;
};
