#include "controller/Datacontrollerclass.h"

#include "platform/ProgramVersion.h"

#include "modbus/ModbusCodec.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"

#include <utility>

DataController::DataController()
{
    RebuildParameterIndex();
}

DataController::DataController(modbus::ModbusLink* link) : DataController()
{
    modbus = link;
    if (modbus != nullptr && modbus->ModThread() != nullptr) modbus->ModThread()->SetCommMode(modbus::ModeStandard);
}

// The controller owns its records; a moved-from controller holds none, so a
// temporary going out of scope never deletes another's.
DataController::~DataController()
{
    ClearParameters();
}

DataController::DataController(DataController&& other) noexcept
{
    moveFrom(other);
}

DataController& DataController::operator=(DataController&& other) noexcept
{
    if (this != &other) moveFrom(other);
    return *this;
}

void DataController::moveFrom(DataController& other) noexcept
{
    parameterIndex = std::move(other.parameterIndex);
    parameters = std::move(other.parameters);
    labelRules = std::move(other.labelRules);
    choiceLists = std::move(other.choiceLists);
    device = std::move(other.device);
    toolVersionText = std::move(other.toolVersionText);
    modbus = other.modbus;
    errorLog_ = std::move(other.errorLog_);
    sessionMode = other.sessionMode;
    fileManager = std::move(other.fileManager);
    // The window of the previous session is deleted with it (or with the moved-in null).
    progressDialog = std::move(other.progressDialog);
    transfer_ = std::move(other.transfer_);
    identificationMode = other.identificationMode;
    reportedLabelRules = std::move(other.reportedLabelRules);
    files_ = std::move(other.files_);
    history_ = std::move(other.history_);
    other.history_.clear();
    parameterSent = std::move(other.parameterSent);
    other.parameters.clear();
    other.parameterIndex.clear();
}

void DataController::Reset()
{
    ClearParameters();
    DataController fresh(modbus);
    fresh.toolVersionText = toolVersionText;
    // Whoever listens to writes (the change log) listens to every session.
    fresh.parameterSent = parameterSent;
    *this = std::move(fresh);
}

void DataController::ClearParameters()
{
    for (Parameter* parameter : parameters) delete parameter;
    parameters.clear();
    parameterIndex.clear();
    // The steps name records that are gone.
    history_.clear();
}

void DataController::RebuildParameterIndex()
{
    history_.clear();
    parameterIndex.clear();
    // emplace keeps the first record of a name that occurs twice.
    for (Parameter* parameter : parameters) parameterIndex.emplace(parameter->name, parameter);
}

std::vector<Parameter*> DataController::ParametersOfMenu(int menu) const
{
    std::vector<Parameter*> result;
    for (Parameter* parameter : parameters)
        if (parameter->menu == menu) result.push_back(parameter);
    return result;
}

std::vector<Parameter*> DataController::ParametersInPageOrder(int menu) const
{
    const std::vector<Parameter*> members = ParametersOfMenu(menu);
    const int n = static_cast<int>(members.size());
    std::vector<Parameter*> ordered;
    ordered.reserve(members.size());
    for (int p = 0; p < n; ++p)
        for (Parameter* parameter : members)
            if (parameter->position == p) ordered.push_back(parameter);
    return ordered;
}

Parameter* DataController::FindParameter(const std::string& name) const
{
    const auto found = parameterIndex.find(name);
    return found == parameterIndex.end() ? nullptr : found->second;
}

std::string DataController::BuildVersionText()
{
    toolVersionText = "Version: " + platform::toolVersion();
    return toolVersionText;
}

ProgressView& DataController::CreateProgressDialog(int menuCount, bool readMode)
{
    // The old window goes first, so two never show at once.
    progressDialog.reset();
    progressDialog = makeProgressView(menuCount, readMode);
    return *progressDialog;
}
