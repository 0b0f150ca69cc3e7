#include "controller/ValueOrigins.h"

#include "controller/ParameterRoles.h"

#include "definitions/IniFile.h"

#include <algorithm>
#include <set>

namespace {


}  // namespace

bool DataController::IsDeviceValue(const Parameter& parameter)
{
    const controller::ParameterRoles roles = controller::rolesOf(parameter);
    if (roles.linearization == controller::Linearization::Factor) return true;
    // The page keeps it in step with the pulse width; the device has it from that.
    if (roles.derivedOnPage) return false;
    // A number at the model text register is shown from the identity the device gave.
    return parameter.getAddress() != 0 && !roles.identityText;
}

bool DataController::InDeviceSession() const { return sessionMode == SessionMode::smDevice; }

bool DataController::IsNotRead(const Parameter& parameter) const
{
    if (!IsDeviceValue(parameter)) return false;
    switch (parameter.getOrigin()) {
    case ValueSource::NotRead:
        return true;
    case ValueSource::ModelDefault:
        return sessionMode == SessionMode::smDevice;
    default:
        return false;
    }
}

std::vector<const Parameter*> DataController::NotReadParameters() const
{
    // Only the menus of the model are shown, read and saved.
    std::vector<const Parameter*> notRead;
    for (const Parameter* parameter : parameters)
        if (device.menuTitles.count(parameter->getMenu()) != 0 && IsNotRead(*parameter)) notRead.push_back(parameter);
    return notRead;
}

std::size_t DataController::CountLeftByWrite(const std::vector<int>& menuNumbers) const
{
    const auto inWrite = [&](const Parameter& parameter) {
        if (menuNumbers.empty()) return device.menuTitles.count(parameter.getMenu()) != 0;
        return std::find(menuNumbers.begin(), menuNumbers.end(), parameter.getMenu()) != menuNumbers.end();
    };
    // Defaults a loaded file left out are asked about on their own before the
    // write, and the values it held unreadably are named on their own.
    std::set<std::string> asked;
    for (const configcheck::Finding& finding : configcheck::sentByWrite(files_.lastLoad(), menuNumbers).missing)
        asked.insert(finding.name);
    for (const configcheck::Finding& finding : controller::unreadableLeftByWrite(*this, menuNumbers))
        asked.insert(finding.name);
    // What the write would have sent: access 1 and a register (a factor goes with its frequency).
    return static_cast<std::size_t>(std::count_if(parameters.begin(), parameters.end(), [&](const Parameter* p) {
        return p->getAccess() == 1 && p->getAddress() != 0 && inWrite(*p) && IsNotRead(*p) &&
               asked.count(p->getName()) == 0;
    }));
}

void DataController::ChooseFileDefaults(const std::vector<int>& menuNumbers)
{
    for (const configcheck::Finding& finding : configcheck::sentByWrite(files_.lastLoad(), menuNumbers).missing)
        if (Parameter* parameter = FindParameter(finding.name)) parameter->setOrigin(ValueSource::Typed);
    files_.acceptMissingDefaults();
}

void DataController::ReplaceOrigins(ValueSource from, ValueSource to)
{
    for (Parameter* parameter : parameters) {
        if (parameter->getOrigin() != from) continue;
        parameter->setOrigin(to);
        if (parameter->origin.baseline && parameter->origin.baseline->source == from)
            parameter->origin.baseline->source = to;
    }
}

namespace controller {

void markLoadedOrigins(DataController& controller, const IniFile& file, const configcheck::LoadReport& report)
{
    std::set<std::string> defaults;
    std::set<std::string> kept;
    for (const configcheck::Finding& finding : report.missing) defaults.insert(finding.name);
    // A value that does not read stands for nothing the file meant: its default is no one's choice.
    for (const configcheck::Finding& finding : report.unreadable) defaults.insert(finding.name);
    for (const configcheck::Finding& finding : report.refused) kept.insert(finding.name);
    for (const auto& [number, title] : controller.device.menuTitles) {
        for (Parameter* parameter : controller.ParametersOfMenu(number)) {
            const std::string& name = parameter->getName();
            if (kept.count(name) != 0) continue;
            if (file.hasKey(kNotReadSection, name)) parameter->setOrigin(ValueSource::NotRead);
            else parameter->setOrigin(defaults.count(name) != 0 ? ValueSource::ModelDefault : ValueSource::File);
            parameter->markBaseline();
        }
    }
}

void markNotReached(const std::vector<Parameter*>& unreached)
{
    for (Parameter* parameter : unreached) {
        if (!DataController::IsDeviceValue(*parameter)) continue;
        parameter->resetToDefault();
        parameter->setOrigin(ValueSource::NotRead);
        parameter->markBaseline();
    }
}

std::vector<configcheck::Finding> unreadableLeftByWrite(const DataController& controller,
                                                        const std::vector<int>& menuNumbers)
{
    std::vector<configcheck::Finding> left;
    for (const configcheck::Finding& finding : configcheck::sentByWrite(controller.files().lastLoad(), menuNumbers).unreadable) {
        const Parameter* parameter = controller.FindParameter(finding.name);
        if (parameter != nullptr && controller.IsNotRead(*parameter)) left.push_back(finding);
    }
    return left;
}

std::string unreadableLeftText(const std::vector<configcheck::Finding>& unreadable)
{
    if (unreadable.empty()) return {};
    return "These values in the file could not be read and will be left as they are on the device: " +
           configcheck::valuesText(unreadable) + ".";
}

std::string unreadableNotWrittenText(const std::vector<configcheck::Finding>& unreadable)
{
    if (unreadable.empty()) return {};
    return "Not written, as the file's values could not be read; the device keeps its own: " +
           configcheck::valuesText(unreadable) + ".";
}

std::string leftAsTheyAreText(std::size_t count)
{
    if (count == 0) return {};
    if (count == 1) return "1 parameter was not read from the device and will be left as it is on the device.";
    return std::to_string(count) + " parameters were not read from the device and will be left as they are on the device.";
}

std::string writeQuestion(std::size_t leftAsTheyAre, const std::vector<configcheck::Finding>& unreadable)
{
    std::string question = "This will change the configuration in the device. Do you want to continue?\r\n";
    if (leftAsTheyAre > 0 || !unreadable.empty()) question += "\r\n";
    if (leftAsTheyAre > 0) question += leftAsTheyAreText(leftAsTheyAre);
    if (leftAsTheyAre > 0 && !unreadable.empty()) question += "\r\n";
    question += unreadableLeftText(unreadable);
    return question;
}

ValueChangeScope::ValueChangeScope(DataController& controller, By by, Parameter* chosen, bool typing)
    : controller_(controller), outermost_(controller.valueChangeDepth == 0), by_(by), chosen_(chosen)
{
    ++controller_.valueChangeDepth;
    if (!outermost_ || by_ != By::User) return;
    // A user's edit is a step Undo takes back; the recorder's values before are the edit's too.
    // It records when the scope ends, after the origins are settled.
    recorder_.emplace(controller, std::string(), chosen, typing);
}

ValueChangeScope::~ValueChangeScope()
{
    --controller_.valueChangeDepth;
    if (!outermost_ || by_ != By::User) return;
    const std::vector<Parameter*>& parameters = recorder_->parameters();
    // A model set up anew under the edit has other records: none of them was typed.
    if (controller_.parameters != parameters) return;
    const std::vector<RecordedValue>& before = recorder_->before();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        Parameter* parameter = parameters[i];
        if (parameter == chosen_ || !(parameter->snapshot() == before[i].value))
            parameter->setOrigin(ValueSource::Typed);
    }
}

}  // namespace controller
