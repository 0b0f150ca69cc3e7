// Finding and identifying the connected device, checking that the same device
// still answers, the text parameters that share the identity texts'
// convention, and the pass code.
#include "controller/Datacontrollerclass.h"

#include "controller/DeviceOperationScope.h"
#include "controller/IdentificationAttempts.h"
#include "controller/ParameterLimits.h"
#include "controller/TrafficNote.h"
#include "definitions/Filemanagerclass.h"
#include "modbus/DeviceRegisters.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace reg = modbus::reg;

namespace {

constexpr const char* kNoDevice = "No device found.";
constexpr const char* kModelIdMissing = "Could not identify the connected device, model ID missing.";
constexpr const char* kNoCommunication = "Unable to communicate with device. Try to reconnect.";
constexpr int kTextStorage = static_cast<int>(limits::kTextCharacters);
constexpr int kPassCode = 615240;

// The speed index and line indexes of the instruments' factory settings: 9600 bit/s, 8N1.
constexpr int kFactorySpeedIndex = 3;

// A device text as the master hands it over: the characters arrive first
// character first, so the buffer holds them back to front. Zero bytes are padding.
std::string deviceText(const std::uint8_t* buffer, int size)
{
    std::string text;
    for (int i = size - 1; i >= 0; --i)
        if (buffer[i] != 0) text += static_cast<char>(buffer[i]);
    return text;
}

std::string trimmedRight(std::string text, const char* blanks)
{
    const auto end = text.find_last_not_of(blanks);
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// Models whose firmware has no identity texts, by model code.
bool modelOfCode(int modelCode, std::string& model)
{
    static const std::map<int, std::string> models = {
        {1122, "SK700"}, {1121, "R5800"}, {735, "T735-A"}, {661, "T735-A"}, {662, "T735-A"},
        {663, "T735-A"}, {664, "T735-A"}, {665, "T735-A"}, {666, "T735-A"}, {667, "T735-A"},
    };
    const auto found = models.find(modelCode);
    if (found == models.end()) return false;
    model = found->second;
    return true;
}

// The part of an X type designation that names its definition file: up to and
// including the character after the first "-".
std::string prefixOfType(const std::string& type)
{
    const auto dash = type.find('-');
    if (dash == std::string::npos) return "X";
    return type.substr(0, std::min(dash + 2, type.size()));
}

std::string serialText(std::int32_t serial)
{
    Device found;
    found.setSerialNumber(serial);
    return found.getSerialText();
}

}  // namespace

bool DataController::probeSerialNumber(int slave, std::uint32_t& serial)
{
    serial = 0;
    return readRegisters(reinterpret_cast<std::uint8_t*>(&serial), slave, 4, reg::SerialNumber) ==
           modbus::TransactionOk;
}

bool DataController::IdentifyDevice(std::string& message)
{
    DeviceOperationScope running(*this);
    const controller::TrafficNote note(modbus, "identification");
    errorLog_.startOperation();
    modbus::TModThread* thread = modbus != nullptr ? modbus->ModThread() : nullptr;
    if (thread == nullptr) {
        message = kNoDevice;
        return false;
    }

    // Everything the fallbacks may change, so a device that answers nowhere
    // leaves the line as the user had it (the mode included).
    const int initialAddress = modbus->SlaveAddress();
    const int initialMode = thread->CommMode();
    const int initialSpeed = modbus->SelectedSpeed();
    const int initialProtocol = modbus->SelectedProtocol();
    const int initialDataBits = modbus->SelectedDataBits();
    const int initialParity = modbus->SelectedParity();
    const int initialStopBits = modbus->SelectedStopBits();

    const int firstMode = identificationMode;
    thread->SetCommMode(firstMode);
    int working = initialAddress;
    std::uint32_t serial = 0;
    IdentificationAttempts attempts(*modbus);
    auto probe = [&](int slave) {
        attempts.note(slave, thread->CommMode());
        return probeSerialNumber(slave, serial);
    };
    bool found = probe(working);
    if (!found && probe(1)) {
        // The device listens at 1: talk to it there from now on.
        found = true;
        working = 1;
        modbus->SetSlaveAddress(1);
    }
    if (!found) {
        thread->SetCommMode(firstMode == modbus::ModeStandard ? modbus::ModeAlternative : modbus::ModeStandard);
        found = probe(working);
    }
    if (!found) {
        // The factory line settings. Setters of a locked Port Setup change
        // nothing; the slave address and the mode are set regardless.
        modbus->SetSlaveAddress(1);
        working = 1;
        thread->SetCommMode(modbus::ModeStandard);
        modbus->SelectSpeed(kFactorySpeedIndex);
        modbus->SelectProtocol(modbus::ProtocolRtu);
        modbus->SelectDataBits(0);
        modbus->SelectParity(0);
        modbus->SelectStopBits(0);
        found = probe(working);
        if (!found) {
            modbus->SetSlaveAddress(initialAddress);
            thread->SetCommMode(initialMode);
            modbus->SelectSpeed(initialSpeed);
            modbus->SelectProtocol(initialProtocol);
            modbus->SelectDataBits(initialDataBits);
            modbus->SelectParity(initialParity);
            modbus->SelectStopBits(initialStopBits);
        }
    }

    if (!found) {
        message = attempts.report(kNoDevice);
        return false;
    }
    if (readIdentity(working, serial, message)) return true;
    // A device answered the probe, but not with its identity: where it was asked is worth as much.
    if (message == kNoDevice) message = attempts.report(kNoDevice);
    return false;
}

bool DataController::IdentifyAt(int slave, std::string& message)
{
    DeviceOperationScope running(*this);
    errorLog_.startOperation();
    std::uint32_t serial = 0;
    if (modbus == nullptr || modbus->ModThread() == nullptr || !probeSerialNumber(slave, serial)) {
        message = kNoDevice;
        return false;
    }
    return readIdentity(slave, serial, message);
}

bool DataController::readIdentity(int working, std::uint32_t serial, std::string& message)
{
    std::uint8_t presence[2] = {};
    std::uint16_t modelCode = 0;
    std::uint32_t version = 0;
    const bool found =
        readRegisters(presence, working, 1, reg::PresenceCheck) == modbus::TransactionOk &&
        readRegisters(reinterpret_cast<std::uint8_t*>(&modelCode), working, 2, reg::ModelCode) ==
            modbus::TransactionOk &&
        readRegisters(reinterpret_cast<std::uint8_t*>(&version), working, 4, reg::FirmwareVersion) ==
            modbus::TransactionOk;
    if (!found) {
        message = kNoDevice;
        return false;
    }

    std::uint8_t codeLetter[2] = {};
    std::uint8_t texts[3][reg::IdentityTextSize] = {};
    if (static_cast<std::int64_t>(version) > reg::LastVersionWithoutTexts &&
        readRegisters(codeLetter, working, 1, reg::CodeLetter) == modbus::TransactionOk) {
        const int textRegisters[3] = {reg::TypeDesignation, reg::ModelText, reg::OptionText};
        for (int i = 0; i < 3; ++i) {
            if (readRegisters(texts[i], working, reg::IdentityTextSize, textRegisters[i]) != modbus::TransactionOk)
                break;
        }
    }
    // A device that pads its texts with spaces names the same model as one that pads with zeros.
    const std::string type = trimmedRight(deviceText(texts[0], reg::IdentityTextSize), " ");
    std::string model = trimmedRight(deviceText(texts[1], reg::IdentityTextSize), " ");
    const std::string optionText = trimmedRight(deviceText(texts[2], reg::IdentityTextSize), " ");

    if (type.empty() && !modelOfCode(modelCode, model)) {
        message = kModelIdMissing;
        return false;
    }
    // A private-label X type reports its type as its model too; the definition
    // file of its prefix names the model. (The caller's message may hold an
    // older text, as after a restart; it has no say here.)
    if (model == type && !type.empty() && type[0] == 'X') model = FindModelNameByPrefix(prefixOfType(type));

    device.setModelCode(modelCode);
    device.setSerialNumber(static_cast<std::int32_t>(serial));
    device.setVersion(static_cast<std::int32_t>(version));
    device.setCodeLetter(std::string(1, static_cast<char>(codeLetter[0])));
    device.setTypeDesignation(type);
    device.setModel(model);
    device.setOptions(optionText);
    device.definitionKey.clear();
    device.displayName.clear();
    device.getDefinitionKey();
    return true;
}

std::string DataController::FindModelNameByPrefix(const std::string& prefix) const
{
    std::string error;
    for (const std::string& fileName : FileManager::listDefinitionFolder(error)) {
        const std::string stem = fileName.substr(0, fileName.find('_'));
        if (stem.empty() || stem == "lbl" || stem[0] == '.') continue;
        const std::string id = FileManager::readFileId(fileName);
        if (stem == prefix) return id;
    }
    return {};
}

bool DataController::CheckConnectedDevice(std::string& message)
{
    DeviceOperationScope running(*this);
    const controller::TrafficNote note(modbus, "identification");
    errorLog_.startOperation();
    modbus::TModThread* thread = modbus != nullptr ? modbus->ModThread() : nullptr;
    if (thread == nullptr) {
        message = kNoCommunication;
        return false;
    }
    const int slave = busAddress();
    std::uint32_t serial = 0;
    if (!probeSerialNumber(slave, serial)) {
        const int mode = thread->CommMode();
        thread->SetCommMode(mode == modbus::ModeStandard ? modbus::ModeAlternative : modbus::ModeStandard);
        if (!probeSerialNumber(slave, serial)) {
            message = kNoCommunication;
            // Back to the mode the user or the last read chose, not to its toggle.
            thread->SetCommMode(mode);
            return false;
        }
    }
    std::uint16_t modelCode = 0;
    if (readRegisters(reinterpret_cast<std::uint8_t*>(&modelCode), slave, 2, reg::ModelCode) !=
        modbus::TransactionOk) {
        // A lost answer is not a different device.
        message = kNoCommunication;
        return false;
    }
    if (static_cast<std::int32_t>(serial) == device.getSerialNumber() && modelCode == device.getModelCode())
        return true;
    message = "Found a device with a different serialnumber!\r\nExpected: " + device.getSerialText() +
              " Found: " + serialText(static_cast<std::int32_t>(serial)) +
              "\r\nPlease reconnect to identify this new device.";
    return false;
}

int DataController::ReadTextParameter(Parameter& parameter)
{
    std::uint8_t buffer[kTextStorage] = {};
    const int size = std::min<int>(parameter.getSize(), kTextStorage);
    const int result = readRegisters(buffer, busAddress(), size, parameter.getAddress());
    if (result == modbus::TransactionOk)
        parameter.setTextValue(trimmedRight(deviceText(buffer, kTextStorage), " \t\r\n"));
    return result;
}

int DataController::WriteTextParameter(const Parameter& parameter)
{
    const int size = std::min<int>(parameter.getSize(), kTextStorage);
    if (size <= 0) return modbus::TransactionFailed;
    const std::vector<std::uint8_t> bytes = WrittenBytes(parameter);
    return writeRegisters(bytes.data(), busAddress(), size, parameter.getAddress());
}

void DataController::SetPassCode(std::int64_t code)
{
    if (code != kPassCode) return;
    if (Parameter* passCode = FindParameter("passCode")) passCode->setValue(code);
}
