// DataController: the configuration being worked on. It holds the model's
// parameters with their values, the choice lists and label rules that go with
// them, the identity of the device, and the link to the Modbus master. Every
// device and file operation of the program is an operation of this class; the
// operations live in one source file per concern (model set-up, notes,
// identification, value conversion, read, write, commands, files).
//
// It knows no widget: boxes go through the message seam, and the progress
// window reaches it through a small interface that the window side provides.
#pragma once

#include "definitions/Deviceclass.h"
#include "definitions/Filemanagerclass.h"
#include "definitions/Parameterclass.h"
#include "definitions/Paramlabelclass.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace modbus {
class ModbusLink;
}

class DataController {
public:
    DataController();
    explicit DataController(modbus::ModbusLink* modbus);
    ~DataController();

    // Move-only: the controller owns its parameters' records and its progress
    // window; a copy would share them. A reset moves a fresh controller in.
    DataController(const DataController&) = delete;
    DataController& operator=(const DataController&) = delete;
    DataController(DataController&& other) noexcept;
    DataController& operator=(DataController&& other) noexcept;

    // Back to the constructed state, bound to the same master; the tool's version text is kept.
    void Reset();

    void ClearParameters();
    void RebuildParameterIndex();
    std::vector<Parameter*> ParametersOfMenu(int menu) const;
    Parameter* FindParameter(const std::string& name) const;
    std::string BuildVersionText();
    int GetSessionMode() const { return sessionMode; }
    void SetSessionMode(int mode) { sessionMode = mode; }

    // Model set-up (ModelSetup.cpp). Expects a freshly reset controller: the
    // records are appended, not replaced. False with the file error in `message`.
    bool LoadModelDefinition(const std::string& model, const std::string& typeDesignation,
                             const std::string& version, std::string& message);
    void FillChoiceLists();
    // The definition of the device's model, type and version, and the option
    // flags its FLAGS allow; a missing file leaves every flag cleared.
    void LoadModelHeader();

    // What the library folder offers (ModelListings.cpp); each file is read at most once per call.
    std::vector<std::string> ListModelNames();
    std::vector<std::string> ListDefinitionStems();
    std::string FindModelKeyById(const std::string& id);
    std::vector<std::string> ListFirmwareVersions(const std::string& modelKey);

    // Value and unit notes of every label rule (Notes.cpp).
    void ComputeNotes();

    std::map<std::string, Parameter*> parameterIndex;
    std::vector<Parameter*> parameters;
    std::vector<ParamLabel> labelRules;
    std::map<std::string, std::vector<std::string>> choiceLists;
    Device device;
    std::string toolVersionText;
    modbus::ModbusLink* modbus = nullptr;
    bool errorLogStarted = false;
    int sessionMode = 0;
    FileManager fileManager;
    bool cancelRequested = false;
    // Label rules whose missing target was already reported since the model was set up.
    std::set<std::size_t> reportedLabelRules;

private:
    void moveFrom(DataController& other) noexcept;
};
