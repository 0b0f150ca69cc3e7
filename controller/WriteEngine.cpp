// Writing the edited configuration to the device: the automatic K-factor unit
// first, then menu by menu the parameters the device takes in its present
// state, with the port following the device's own communication settings so
// that the rest of the write still reaches it.
#include "controller/ConfigurationTransfer.h"
#include "controller/ParameterRoles.h"
#include "controller/TrafficNote.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"

namespace {

constexpr const char* kWriteError = "Error during writing of parameters.";
constexpr const char* kWriteCanceled = "Write operation incomplete, canceled by user.";
constexpr int kSpeedIndex9600 = 3;

// A line setting as the port's setters take it; a value no setter knows stays out of their range.
int settingIndex(std::int64_t value)
{
    return value >= 0 && value <= 0xFFFF ? static_cast<int>(value) : -1;
}

}  // namespace

DataController::WriteWay DataController::writeWayOf(const Parameter& parameter) const
{
    using controller::KFactor;
    using controller::Linearization;
    if (parameter.isText()) return WriteWay::Text;
    const controller::ParameterRoles roles = controller::rolesOf(parameter);
    if (roles.runningValue()) {
        // The clock goes to the device only once the user set it; the others never.
        if (!device.getTimeSettingsPending() || !roles.settableClock) return WriteWay::None;
        return WriteWay::Plain;
    }
    const bool linearization = roles.linearization != Linearization::None;
    const bool secondKFactor = roles.kFactor == KFactor::SecondFlowMeter;
    if (!linearization && !secondKFactor) {
        if (device.getFlowMeterAutoKUnit() == 0)
            return roles.kFactor == KFactor::FlowMeter ? WriteWay::None : WriteWay::Plain;
        if (roles.kFactor == KFactor::Total || roles.kFactor == KFactor::FlowRate) return WriteWay::None;
        return WriteWay::Plain;
    }
    if (device.getFlowMeterKFactorMode() != 0) return secondKFactor ? WriteWay::Plain : WriteWay::None;
    if (roles.linearization != Linearization::Frequency) return WriteWay::None;
    // The pair carries the factor too: a factor never read stays as the device has it.
    const std::string factorName = PairedFactorName(parameter.getName());
    for (const Parameter* factor : ParametersOfMenu(parameter.getMenu()))
        if (factor->getName() == factorName && IsNotRead(*factor)) return WriteWay::None;
    return WriteWay::Pair;
}

bool DataController::SentByWrite(const Parameter& parameter) const
{
    if (parameter.getAddress() == 0 || IsNotRead(parameter)) return false;
    if (controller::rolesOf(parameter).kFactorUnit) return true;
    return parameter.getAccess() == 1 && writeWayOf(parameter) != WriteWay::None;
}

bool DataController::writeSelected(const Parameter& parameter, ProgressView& progress, int& result)
{
    const controller::TrafficNote note(modbus, controller::parameterMeaning(parameter));
    switch (writeWayOf(parameter)) {
    case WriteWay::None:
        return false;
    case WriteWay::Text:
        result = WriteTextParameter(parameter);
        return true;
    case WriteWay::Plain:
        result = WriteNumericValue(parameter);
        // The device answers in the other mode only once it took the new value.
        if (controller::rolesOf(parameter).communicationMode && device.getFlowMeterAutoKUnit() == 0 && result == modbus::TransactionOk)
            ApplyZuMode(parameter.getValue());
        return true;
    case WriteWay::Pair: {
        bool pointSelected = false;
        result = WriteLinearizationPair(parameter, pointSelected);
        if (pointSelected) progress.StepParameter();
        return true;
    }
    }
    return false;
}

void DataController::followCommunicationSetting(const Parameter& parameter)
{
    if (modbus == nullptr) return;
    const std::int64_t value = parameter.getValue();
    switch (controller::rolesOf(parameter).follows) {
    case controller::FollowedSetting::None:
        break;
    case controller::FollowedSetting::Speed: {
        const int index = settingIndex(value);
        modbus->SelectSpeed(index == 4 ? kSpeedIndex9600 : index);
        break;
    }
    case controller::FollowedSetting::Address:
        modbus->SetBusAddress(static_cast<int>(value & 0xFF));
        transfer_.holdSlave(modbus->GetBusAddress());
        break;
    case controller::FollowedSetting::Protocol:
        if (value == 1 || value == 3) modbus->SelectProtocol(modbus::ProtocolRtu);
        else if (value == 2) modbus->SelectProtocol(modbus::ProtocolAscii);
        break;
    case controller::FollowedSetting::DataBits:
        modbus->SelectDataBits(settingIndex(value));
        break;
    case controller::FollowedSetting::Parity:
        modbus->SelectParity(settingIndex(value));
        break;
    }
}

void DataController::TakeWriteStateFromValues()
{
    // A parameter the model does not define counts as 0, as on the pages.
    const auto valueOf = [this](const char* name) -> std::int32_t {
        const Parameter* parameter = FindParameter(name);
        return parameter != nullptr ? static_cast<std::int32_t>(static_cast<std::uint32_t>(parameter->getValue())) : 0;
    };
    std::int32_t autoKUnit = valueOf("FLOWMTRAUTOKUNIT");
    if (autoKUnit < 0 || autoKUnit > 2) autoKUnit = 0;
    device.setFlowMeterAutoKUnit(autoKUnit);
    // Only the dual K-factor model has a K-factor mode to follow.
    device.setFlowMeterKFactorMode(device.getModelCode() == 618 ? valueOf("FLOWMTRKFACT") : 0);
    device.setTimeSettingsPending(false);
}

bool DataController::WriteConfiguration(std::string& message, std::vector<int> menuNumbers, bool showProgress)
{
    controller::TransferStart transfer(*this);
    if (!transfer.begin(message)) return false;
    std::string result;

    ProgressView& progress = CreateProgressDialog(device.menuCount(), false);
    int linearizationMenu = 0;
    const MenuTable menus = transferMenus(menuNumbers, progress, linearizationMenu);
    const controller::TransferLogName log = controller::transferLogName("WriteLog");
    const auto failed = [&](const Parameter& parameter) {
        LogCommunicationError(log.path(), parameter.getText(), parameter.valueStorage());
        message = kWriteError;
        result = "Please check the error log: " + log.shownDirectory + ErrorLogFileName(log.fileName);
    };
    if (showProgress) {
        progress.Show();
        controller::processPendingEvents();
    }

    // The unit decides how the device takes the K-factors that follow, so it
    // goes first, whatever its access; without a register there is nothing to send.
    for (const auto& [number, members] : menus) {
        for (const Parameter* parameter : members) {
            if (!controller::rolesOf(*parameter).kFactorUnit || parameter->getAddress() == 0) continue;
            if (IsNotRead(*parameter) || !transfer_.writes(*parameter)) continue;
            const int sent = WriteNumericValue(*parameter);
            if (parameterSent) parameterSent(*parameter, sent);
            if (sent != modbus::TransactionOk) failed(*parameter);
        }
    }

    bool canceled = false;
    for (const auto& [number, members] : menus) {
        progress.SetCurrentMenu(menuTitle(number));
        progress.SetParameterCount(static_cast<int>(members.size()));
        std::size_t stretchEnd = 0;
        for (std::size_t i = 0; i < members.size(); ++i) {
            const Parameter* parameter = members[i];
            if (progress.CancelRequested()) {
                result = kWriteCanceled;
                canceled = true;
                break;
            }
            if (i >= stretchEnd) stretchEnd = writeAhead(members, i, progress);
            if (parameter->getAccess() == 0 || parameter->getAddress() == 0 || !transfer_.writes(*parameter)) continue;
            // A value never read from the device is not the device's to be given back.
            if (parameter->getAccess() == 1 && !IsNotRead(*parameter)) {
                int transferResult = modbus::TransactionOk;
                if (writeSelected(*parameter, progress, transferResult)) {
                    if (parameterSent) parameterSent(*parameter, transferResult);
                    if (transferResult != modbus::TransactionOk) {
                        failed(*parameter);
                    } else if (controller::rolesOf(*parameter).communicationSetting()) {
                        followCommunicationSetting(*parameter);
                    }
                }
            }
            progress.StepParameter();
        }
        transfer_.runWords().clear();
        progress.MenuDone();
    }

    transfer_.clearCancel();
    if (showProgress) progress.ShowResult(result);
    TellErrorLogProblem();
    // Callers that check only the message (shelf mode after the write) must not go on.
    if (canceled) message = kWriteCanceled;
    return true;
}
