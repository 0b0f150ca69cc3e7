// The generic page and what every build shares: the layout values, which
// parameters a page leaves off and what an empty page says instead.
#include "pages/PageBuilder.h"

#include "controller/Datacontrollerclass.h"
#include "pages/PageFrame.h"
#include "pages/Tabviewclass.h"

#include <QLabel>

#include <algorithm>
#include <string>

namespace {

// name[from..to) as the rules compare it; shorter names give a shorter piece.
std::string piece(const std::string& name, std::size_t from, std::size_t to)
{
    // substr shortens a piece that runs past the end. Examples: piece("ZUCURDAILYTOT", 2, 13) is
    // "CURDAILYTOT", and piece("AB", 2, 13) is empty.
    return from < name.size() ? name.substr(from, to - from) : std::string();
}

}  // namespace

PageBuilder::PageBuilder(TabView& page, PageFrame& frame, DataController& controller)
    : page_(page), frame_(frame), controller_(controller), caption_(page.caption())
{
}

void PageBuilder::build()
{
    // The pickers are cleared first, so a build that makes none does not hand out pickers from an
    // earlier build.
    timePicker_ = nullptr;
    datePicker_ = nullptr;
    // Device Info and Other share one layout, and any caption not named here gets the generic
    // page.
    if (caption_ == "Device Info" || caption_ == "Other")
        buildDevicePage();
    else if (caption_ == "Datalogging")
        buildDataloggingPage();
    else if (caption_ == "Linearization")
        buildLinearizationPage();
    else
        buildGenericPage();
    // This runs after every kind of build, because the note depends on whether the build placed
    // any box.
    showEmptyNote();
}

void PageBuilder::readLayoutValues()
{
    layout_ = LayoutValues::read(controller_);
    // The unit, already limited to 0..2, is also stored in the controller's device state.
    controller_.device.flowMeterAutoKUnit = layout_.autoKFactorUnit;
}

std::vector<Parameter*> PageBuilder::parametersInPositionOrder() const
{
    return controller_.ParametersInPageOrder(page_.menuNumber());
}

void PageBuilder::showMaxFrequency(QLabel* label)
{
    const Parameter* width = controller_.FindParameter("PULSEWIDTH");
    // Example: a width of 50 gives 500/50 = 10.00 Hz. A width of 0, or no width parameter at all,
    // shows 0.00 Hz instead of dividing by zero.
    maxFrequency_ = width != nullptr && width->value != 0 ? 500.0 / static_cast<double>(width->value) : 0.0;
    label->setText(QString::number(maxFrequency_, 'f', 2) + " Hz");
}

std::string PageBuilder::settingIs(const std::string& name, int value, bool is) const
{
    const Parameter* setting = controller_.FindParameter(name);
    if (setting == nullptr) return {};
    const std::vector<std::string> choices = setting->getChoices();
    // The choice's text is shown when the value indexes a choice; otherwise the number itself is
    // shown. Example: value 2 with two choices shows "2".
    const std::string shown = value >= 0 && static_cast<std::size_t>(value) < choices.size()
                                  ? choices[static_cast<std::size_t>(value)]
                                  : std::to_string(value);
    return setting->text + (is ? " is " : " is not ") + shown;
}

std::optional<std::vector<std::string>> PageBuilder::whyLeftOff(const Parameter& parameter) const
{
    const std::string& name = parameter.name;
    // Every rule that leaves the parameter off adds what would lift it: all of them together show it.
    std::vector<std::string> wanted;
    bool off = false;
    // A rule that applies marks the parameter off. It adds its condition only once, and an empty
    // condition (the setting is missing) marks the parameter off while adding nothing.
    const auto unless = [&](bool leaves, const std::string& condition) {
        if (!leaves) return;
        off = true;
        if (!condition.empty() && std::find(wanted.begin(), wanted.end(), condition) == wanted.end())
            wanted.push_back(condition);
    };
    const bool kFactor = name.starts_with("KFACT");
    // A nonzero auto K-factor unit takes the K-factors off the Total and Flow Rate pages, and a
    // zero unit takes them off the Flowmeter page.
    unless(kFactor && layout_.autoKFactorUnit != 0 && caption_ == "Total", settingIs("FLOWMTRAUTOKUNIT", 0));
    unless(name.starts_with("KFACTFLOWMTRB") && layout_.kFactorFlowmeter == 0, settingIs("FLOWMTRKFACT", 1));
    unless(kFactor && layout_.autoKFactorUnit != 0 && caption_ == "Flow Rate", settingIs("FLOWMTRAUTOKUNIT", 0));
    unless(kFactor && layout_.autoKFactorUnit == 0 && caption_ == "Flowmeter", settingIs("FLOWMTRAUTOKUNIT", 0, false));
    // The daily totals and the contract hour, with or without the ZU prefix.
    if (layout_.displayTotals == 2) {
        const std::string totals = controller_.device.optionZU ? "ZUDISPTOTALS" : "DISPTOTALS";
        // The piece from 2 to 13 matches the name after any two-character prefix, such as ZU; the
        // plain comparison matches the unprefixed name.
        unless(piece(name, 2, 13) == "CURDAILYTOT" || name == "CURDAILYTOT", settingIs(totals, 2, false));
        unless(piece(name, 2, 14) == "PREVDAILYTOT" || name == "PREVDAILYTOT", settingIs(totals, 2, false));
        // The contract hour is lifted by either setting, so both go into one condition joined with
        // "or". When one setting is missing, the other stands alone.
        if (layout_.printAutoPrint == 0 && (piece(name, 2, 14) == "CONTRACTHOUR" || name == "CONTRACTHOUR")) {
            const std::string print = settingIs("PRTAUTOPRN", 0, false);
            const std::string daily = settingIs(totals, 2, false);
            unless(true, print.empty() || daily.empty() ? daily + print : daily + " or " + print);
        }
    }
    unless((name == "PRTDELIVNR" || name == "PRTACCTOT") && layout_.printDelivery == 0,
           settingIs("PRTDELIVERY", 0, false));
    // Except on model code 18, turning analog output off takes off every parameter in
    // ANALOGRATEMIN's menu except ANALOGOUTPUT itself.
    if (controller_.device.modelCode != 18 && layout_.analogOutput == 0 && name != "ANALOGOUTPUT") {
        const Parameter* analogRateMin = controller_.FindParameter("ANALOGRATEMIN");
        unless(analogRateMin != nullptr && parameter.menu == analogRateMin->menu, settingIs("ANALOGOUTPUT", 0, false));
    }
    // A sign is shown with the value it belongs to, the pulse frequencies inside the pulse-width box.
    if (name.starts_with("SIGN") || name == "PULSEFREQ") return std::vector<std::string>();
    // The B pages need both a dual K-factor and the auto unit off, so both conditions are added
    // for every parameter on them.
    if ((caption_ == "Total B" || caption_ == "Flow Rate B") &&
        (layout_.autoKFactorUnit != 0 || layout_.kFactorFlowmeter == 0)) {
        unless(true, settingIs("FLOWMTRKFACT", 1));
        unless(true, settingIs("FLOWMTRAUTOKUNIT", 0));
    }
    // Pulse mode 4 takes everything off the Pulse Output page except PULSEMODE.
    unless(caption_ == "Pulse Output" && layout_.pulseMode == 4 && name != "PULSEMODE",
           settingIs("PULSEMODE", 4, false));
    unless(name == "ACCTOTALBCOMP" && layout_.showAccTotalAB != 2, settingIs("SHOWACCTOTALAB", 2));
    // A parameter that is off with no conditions returns an empty list, which is not the same as
    // nullopt (shown).
    if (!off) return std::nullopt;
    return wanted;
}

void PageBuilder::showEmptyNote()
{
    // What would show each parameter left off; one that asks for less makes one that asks for more needless.
    const auto sorted = [](std::vector<std::string> conditions) {
        // The sets are compared as sorted copies, so the order in which rules added their
        // conditions does not matter.
        std::sort(conditions.begin(), conditions.end());
        return conditions;
    };
    std::vector<std::vector<std::string>> ways;
    // Conditions are gathered only when the build placed no box; otherwise ways stays empty and
    // the note gets no text.
    if (frame_.boxes().empty()) {
        for (const Parameter* parameter : controller_.ParametersOfMenu(page_.menuNumber())) {
            const std::optional<std::vector<std::string>> why = whyLeftOff(*parameter);
            // Parameters that are shown, and those with nothing that would show them, add no way.
            if (!why || why->empty()) continue;
            // A set of conditions already listed in another order is kept only once.
            if (std::none_of(ways.begin(), ways.end(), [&](const auto& way) { return sorted(way) == sorted(*why); }))
                ways.push_back(*why);
        }
    }
    const auto includes = [&](const std::vector<std::string>& more, const std::vector<std::string>& less) {
        const std::vector<std::string> all = sorted(more);
        const std::vector<std::string> some = sorted(less);
        // A strict superset only. Example: {A, B} includes {A}, so the way {A, B} is dropped and
        // {A} is kept.
        return all != some && std::includes(all.begin(), all.end(), some.begin(), some.end());
    };
    std::vector<std::string> sufficient;
    for (const auto& way : ways) {
        const bool needless = std::any_of(ways.begin(), ways.end(),
                                          [&](const auto& other) { return includes(way, other); });
        if (needless) continue;
        std::string text;
        // The conditions of one way are all needed, so they are joined with "and".
        for (const std::string& condition : way) text += (text.empty() ? "" : " and ") + condition;
        sufficient.push_back(text);
    }
    if (sufficient.empty()) {
        // With no way to offer, the frame gets an empty text.
        frame_.showEmptyNote({});
        return;
    }
    // Example: "Nothing to set here now: these settings show when X is not 2, or when Y is 1."
    std::string text = "Nothing to set here now: these settings show when " + sufficient.front();
    for (std::size_t i = 1; i < sufficient.size(); ++i) text += ", or when " + sufficient[i];
    frame_.showEmptyNote(text + ".");
}

void PageBuilder::buildGenericPage()
{
    readLayoutValues();
    // The count starts from zero on each build.
    clearButtonCount_ = 0;
    for (Parameter* parameter : parametersInPositionOrder()) {
        // A parameter with access 0 gets a read-only display; any other access value gets an
        // editable control.
        if (parameter->hidden || leftOff(*parameter)) continue;
        if (parameter->access != 0)
            placeEditable(*parameter, true);
        else
            addReadOnlyDisplay(*parameter);
    }
    // Pulse information is updated only once every control has been placed.
    page_.UpdatePulseInfo();
}

