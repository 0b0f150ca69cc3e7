// The identity of the device (or offline model) being worked on, the texts
// derived from it, and the few device-state values the engines and pages share.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Device {
public:
    std::string getCompanyName() const { return companyName; }
    void setCompanyName(const std::string& value) { companyName = value; }
    std::string getDeviceLocation() const { return deviceLocation; }
    void setDeviceLocation(const std::string& value) { deviceLocation = value; }
    std::string getModel() const { return model; }
    void setModel(const std::string& value) { model = value; }
    std::string getTypeDesignation() const { return typeDesignation; }
    void setTypeDesignation(const std::string& value) { typeDesignation = value; }
    std::string getImage() const { return image; }
    void setImage(const std::string& value) { image = value; }
    std::string getDescription() const { return description; }
    void setDescription(const std::string& value) { description = value; }
    std::string getBrand() const { return brand; }
    void setBrand(const std::string& value) { brand = value; }
    std::int32_t getSerialNumber() const { return serialNumber; }
    void setSerialNumber(std::int32_t value) { serialNumber = value; }
    bool getZuModeActive() const { return zuModeActive; }
    void setZuModeActive(bool value) { zuModeActive = value; }
    bool getTimeSettingsPending() const { return timeSettingsPending; }
    void setTimeSettingsPending(bool value) { timeSettingsPending = value; }
    std::int32_t getFlowMeterAutoKUnit() const { return flowMeterAutoKUnit; }
    void setFlowMeterAutoKUnit(std::int32_t value) { flowMeterAutoKUnit = value; }
    std::int32_t getFlowMeterKFactorMode() const { return flowMeterKFactorMode; }
    void setFlowMeterKFactorMode(std::int32_t value) { flowMeterKFactorMode = value; }
    std::int32_t getErrorFlags() const { return errorFlags; }
    void setErrorFlags(std::int32_t value) { errorFlags = value; }
    std::string getCodeLetter() const { return codeLetter; }
    void setCodeLetter(const std::string& value) { codeLetter = value; }
    std::map<std::int32_t, std::string> getMenuTitles() const { return menuTitles; }
    void setMenuTitles(const std::map<std::int32_t, std::string>& value) { menuTitles = value; }
    std::int32_t menuCount() const { return static_cast<std::int32_t>(menuTitles.size()); }

    bool getOptionEG() const { return optionEG; }
    bool getOptionEL() const { return optionEL; }
    bool getOptionTP() const { return optionTP; }
    bool getOptionTA() const { return optionTA; }
    bool getOptionZP() const { return optionZP; }
    bool getOptionZL() const { return optionZL; }
    bool getOptionZU() const { return optionZU; }
    bool getOptionZR() const { return optionZR; }
    bool getOptionZV() const { return optionZV; }
    bool getOptionCX() const { return optionCX; }
    std::string getOptions() const { return options; }
    std::vector<std::string> getOptionTokens() const { return optionTokens; }

    std::int32_t getModelCode() const { return modelCode; }
    std::int32_t getVersion() const { return version; }
    std::int32_t getLogReadLength() const { return logReadLength; }
    // The registers a logbook record's text takes: the Halvern S9000 carries longer texts from firmware 03:08:01 on.
    std::int32_t logbookTextRegisters() const;

    // Model code 263 is a model that always carries the ZP option.
    void setModelCode(std::int32_t code);
    // The code a model's name carries without a device to ask: the digits after
    // the series letter, so T263-P has 263; 0 when there are none.
    static std::int32_t modelCodeOfName(const std::string& modelName);
    static constexpr std::int32_t kTicketPrinterModelCode = 263;
    // Also renames the model's files: the definition key follows the version.
    void setVersion(std::int32_t number);
    // "03:07:00" -> 30700; the definition key is left as it was.
    void setVersionText(const std::string& text);
    // Two digits per part: 30700 -> "03:07:00".
    std::string getVersionText();
    // Seven zero-padded digits; "0000000" when there is no serial number.
    std::string getSerialText() const;
    // Computed once, at first use, from code letter, type designation and model.
    std::string getDisplayName();
    // model + "_" + six-digit version, names the model's files.
    std::string getDefinitionKey();
    // Option codes from a "-" separated text; all flags are set anew.
    void setOptions(const std::string& text);

    std::string companyName;
    std::string deviceLocation;
    std::int32_t modelCode = 0;
    std::string model;
    std::string typeDesignation;
    std::string displayName;
    std::string definitionKey;
    std::string options;
    std::string image;
    std::string description;
    std::string brand;
    std::string versionText;
    std::vector<std::string> optionTokens;
    std::int32_t version = 0;
    std::int32_t serialNumber = -1;
    bool optionEG = false;
    bool optionEL = false;
    bool optionTP = false;
    bool optionTA = false;
    bool optionZP = false;
    bool optionZL = false;
    bool optionZU = false;
    bool optionZR = false;
    bool optionZV = false;
    bool optionCX = false;
    bool zuModeActive = false;
    bool timeSettingsPending = true;
    std::int32_t flowMeterAutoKUnit = 1;
    std::int32_t flowMeterKFactorMode = 0;
    std::int32_t errorFlags = 0;
    std::int32_t logReadLength = 32;
    std::string codeLetter;
    std::map<std::int32_t, std::string> menuTitles;

private:
    void computeVersionText();
    void computeDefinitionKey();
};
