// Reading the configuration from the device, menu by menu, one transaction
// per parameter (or per run of neighbouring registers when combining), with progress, cancellation between menus and an error log
// naming every parameter that could not be read.
#include "controller/ConfigurationTransfer.h"
#include "controller/ValueOrigins.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"

#include <set>

namespace {

constexpr const char* kReadCanceled = "Read operation incomplete, canceled by user.";

}  // namespace

bool DataController::ReadConfiguration(std::string& message, std::vector<int> menuNumbers, bool showProgress)
{
    controller::TransferStart transfer(*this);
    if (!transfer.begin(message)) return false;
    // The device's values take the place of the edits: an undo would go back to values it no longer holds.
    history_.clear();
    std::string result;

    ProgressView& progress = CreateProgressDialog(device.menuCount(), true);
    int linearizationMenu = 0;
    const MenuTable menus = transferMenus(menuNumbers, progress, linearizationMenu);
    const std::vector<Parameter*> factorList = ParametersOfMenu(linearizationMenu);
    const controller::TransferLogName log = controller::transferLogName("ReadLog");
    const auto canceled = [&] { return progress.CancelRequested() || transfer_.cancelRequested(); };
    // A read of every menu replaces the configuration; what it leaves unread the device may hold otherwise.
    const bool replaces = menuNumbers.empty() && !transfer_.readLimited();
    std::set<const Parameter*> reached;
    if (showProgress) {
        progress.Show();
        controller::processPendingEvents();
    }

    for (const auto& [number, members] : menus) {
        if (canceled()) {
            result = kReadCanceled;
            break;
        }
        progress.SetCurrentMenu(menuTitle(number));
        progress.SetParameterCount(static_cast<int>(members.size()));
        std::size_t stretchEnd = 0;
        for (std::size_t i = 0; i < members.size(); ++i) {
            Parameter* parameter = members[i];
            if (!transfer_.reads(*parameter)) continue;
            if (i >= stretchEnd) stretchEnd = readAhead(members, i);
            const ReadOutcome outcome = ReadParameterValue(*parameter, factorList);
            for (int i = 0; i < outcome.factorsFilled; ++i) progress.StepParameter();
            if (!outcome.pointSelected && canceled()) {
                result = kReadCanceled;
                break;
            }
            if (outcome.transferred && outcome.result != modbus::TransactionOk) {
                LogCommunicationError(log.path(), parameter->getText(), parameter->valueStorage());
                result = "Please check the error log: " + log.shownDirectory + " " + ErrorLogFileName(log.fileName);
                // Whatever it held before, the device may hold something else by now.
                parameter->setOrigin(ValueSource::NotRead);
            } else if (outcome.transferred) {
                parameter->setOrigin(ValueSource::Device);
            }
            reached.insert(parameter);
            progress.StepParameter();
        }
        transfer_.runWords().clear();
        progress.MenuDone();
    }

    if (replaces && result == kReadCanceled) {
        std::vector<Parameter*> unreached;
        for (const auto& [number, members] : menus)
            for (Parameter* parameter : members)
                if (reached.count(parameter) == 0) unreached.push_back(parameter);
        controller::markNotReached(unreached);
    }

    transfer_.clearCancel();
    if (showProgress) progress.ShowResult(result);
    TellErrorLogProblem();
    // Callers without a window (the runtime refresh) learn of failures and cancels here.
    if (!result.empty()) message = result;
    return true;
}
