// DataController: the configuration being worked on. It holds the model's
// parameters with their values, the choice lists and label rules that go with
// them, the identity of the device, and the link to the Modbus master. Every
// device and file operation of the program is an operation of this class; the
// operations live in one source file per concern (model set-up, notes,
// identification, value conversion, read, write, commands, files), and the
// state of a concern sits in a class of its own that the controller owns (the
// error log, the transfer's state, the device commands, the configuration
// files). A result that must be checked cannot be dropped unseen.
//
// It knows no widget: boxes go through the message seam, and the progress
// window reaches it through a small interface that the window side provides.
#pragma once

#include "controller/ConfigurationCheck.h"
#include "controller/ConfigurationFiles.h"
#include "controller/DeviceCommandSet.h"
#include "controller/EditHistory.h"
#include "controller/ErrorLog.h"
#include "controller/ProgressView.h"
#include "controller/SessionMode.h"
#include "controller/TransferState.h"
#include "definitions/Deviceclass.h"
#include "definitions/Filemanagerclass.h"
#include "definitions/Parameterclass.h"
#include "definitions/Paramlabelclass.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace modbus {
class ModbusLink;
}
namespace controller {
class ValueChangeScope;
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
    // The menu's parameters in the order its page places them: by position,
    // equal positions in name order; a position outside 0..n-1 is never placed.
    std::vector<Parameter*> ParametersInPageOrder(int menu) const;
    Parameter* FindParameter(const std::string& name) const;
    std::string BuildVersionText();
    SessionMode GetSessionMode() const { return sessionMode; }
    void SetSessionMode(SessionMode mode) { sessionMode = mode; }
    // A device was identified and its model set up for this session.
    bool InDeviceSession() const;

    // Identification and session checks (Identification.cpp). Each returns
    // false with a message for the user in `message`.
    [[nodiscard]] bool IdentifyDevice(std::string& message);
    [[nodiscard]] bool CheckConnectedDevice(std::string& message);
    // The identity of the device at exactly `slave`, in the line settings and
    // mode in use: no fallback (for scanning a bus of several instruments).
    [[nodiscard]] bool IdentifyAt(int slave, std::string& message);
    [[nodiscard]] int ReadTextParameter(Parameter& parameter);
    [[nodiscard]] int WriteTextParameter(const Parameter& parameter);
    // What a parameter's own write hands the master: `size` bytes, least significant first.
    static std::vector<std::uint8_t> WrittenBytes(const Parameter& parameter);
    std::string FindModelNameByPrefix(const std::string& prefix) const;
    void SetPassCode(std::int64_t code);

    // Register value conversion (ValueConversion.cpp); transaction results as
    // the master returns them (0 success, 1 master busy, 2 failure).
    struct ReadOutcome {
        bool transferred = false;  // false: the parameter is never read by itself
        int result = 0;            // of the first transfer that failed, else 0
        bool pointSelected = true; // a linearization point number reached the device
        int factorsFilled = 0;     // factor parameters a pair read gave a value
    };
    // One parameter's read step with its follow-ups (sign extension, ZU mode,
    // error flags), which run only when the value is trustworthy.
    [[nodiscard]] ReadOutcome ReadParameterValue(Parameter& parameter, const std::vector<Parameter*>& factorList);
    [[nodiscard]] int ReadNumericValue(Parameter& parameter);
    [[nodiscard]] int WriteNumericValue(const Parameter& parameter);
    static void SignExtendRuntimeTemp(Parameter& parameter);
    [[nodiscard]] ReadOutcome ReadLinearizationPair(Parameter& frequency, const std::vector<Parameter*>& factorList);
    // `pointSelected` tells a failed point-number write from a failed pair write.
    [[nodiscard]] int WriteLinearizationPair(const Parameter& frequency, bool& pointSelected);
    // The factor parameter that shares a frequency's table point ("" for none).
    static std::string PairedFactorName(const std::string& frequencyName);
    // Switches the worker to the communication mode a ZUMODE value selects.
    void ApplyZuMode(std::int64_t zuModeValue);

    // Device commands (DeviceCommands.cpp).
    [[nodiscard]] bool SendLineCommand(int value, std::string& message);
    [[nodiscard]] bool FactoryReset(std::string& message);
    [[nodiscard]] bool RestartDevice(std::string& message);
    [[nodiscard]] bool EnterShelfMode(std::string& message);
    [[nodiscard]] bool ClearTotal(const std::string& name, std::string& message);
    [[nodiscard]] int WriteParameterNow(const Parameter& parameter);
    // True while a command, identification or settling wait of this
    // controller is running: the window keeps its commands and the reset away.
    bool IsDeviceOperationRunning() const { return deviceOperationDepth > 0; }
    controller::DeviceCommandSet& commands() { return commands_; }
    const controller::DeviceCommandSet& commands() const { return commands_; }

    // The whole configuration from the device and back (ReadEngine.cpp,
    // WriteEngine.cpp): every menu of the model when `menuNumbers` is empty.
    // False only when the transfer could not start (another device answers,
    // or a device operation is already running), with the reason in
    // `message`; otherwise true, and a failed or cancelled transfer leaves its
    // result text in `message`.
    [[nodiscard]] bool ReadConfiguration(std::string& message, std::vector<int> menuNumbers, bool showProgress);
    [[nodiscard]] bool WriteConfiguration(std::string& message, std::vector<int> menuNumbers, bool showProgress);
    // Whether a write of the parameter's menu sends it as the device's state
    // stands (the K-factor unit's first pass counts).
    bool SentByWrite(const Parameter& parameter) const;
    // For a writer without pages (the command line): the device-record fields
    // the write consults, which the window's pages keep as the user edits,
    // taken from the parameters' values as the pages take them. The device's
    // clock is left as it runs: the time in a file is not the time now.
    void TakeWriteStateFromValues();
    // Told of every parameter a write sent, with the transaction's result, the
    // moment its transaction ended (before the next one starts).
    std::function<void(const Parameter& parameter, int result)> parameterSent;
    // Stops a running read or write before its next parameter (closing the program).
    void CancelTransfer();
    controller::TransferState& transfer() { return transfer_; }
    const controller::TransferState& transfer() const { return transfer_; }

    // Error log of the running read, write or command (ErrorLogging.cpp). A
    // log that cannot be written does not stop the operation; the first reason
    // is kept for TellErrorLogProblem, which the engines call once they are done.
    bool LogCommunicationError(const std::string& logPath, const std::string& parameterText,
                               const unsigned char* valueBytes);
    // The file name the running operation's log took: `logPath`'s, or with "-2", "-3"... when
    // another run of the program started a log of that name in the same second.
    std::string ErrorLogFileName(const std::string& logFileName) const;
    void TellErrorLogProblem();
    static constexpr const char* kErrorLogNotWritten = "The error log could not be written.";
    static std::string ExceptionText(int exceptionCode);
    controller::ErrorLog& errorLog() { return errorLog_; }
    const controller::ErrorLog& errorLog() const { return errorLog_; }

    // Replaces the progress window by a new one for a read (true) or a write.
    ProgressView& CreateProgressDialog(int menuCount, bool readMode);
    // Model set-up (ModelSetup.cpp). Expects a freshly reset controller: the
    // records are appended, not replaced. False with the file error in `message`.
    [[nodiscard]] bool LoadModelDefinition(const std::string& model, const std::string& typeDesignation,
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

    // Configuration files, exports and default configurations (ConfigurationFiles.cpp).
    // `separator` is '=' for configuration files, TAB for ".txt" and ';' for ".csv"
    // exports. False (errno telling why) when the file could not be written whole;
    // an old file stays as it was. `listNotRead`: the values not read from the device are named in a
    // section of their own (a model's default configuration has no device to be read from).
    [[nodiscard]] bool saveConfiguration(const std::string& path, char separator, bool listNotRead = true);
    // What saveConfiguration writes, for a stream of the caller's own.
    std::string configurationText(char separator, bool listNotRead = true);
    // An export for a person with a spreadsheet: the plain export's lines, each
    // value followed by the parameter's caption, the value as the pages show it
    // and its unit, after a line naming the columns; UTF-8 with a byte-order mark.
    std::string readableExportText(char separator);
    [[nodiscard]] bool saveReadableExport(const std::string& path, char separator);
    // `isDefault` accepts the file's model as it is (default configurations and
    // the start-up file). `message` gets the text for the user, on success too.
    [[nodiscard]] bool loadConfiguration(const std::string& path, bool isDefault, std::string& message);
    // Every parameter but the pass code back to its default; the notes follow.
    // `chosen`: the user asked for the defaults, so a write sends them.
    void resetToDefaults(bool chosen = false);
    // The model's default configuration in the folder the program writes to;
    // a missing one is first created from the defaults. Loaded after a model
    // set-up its values are defaults; `chosen`: the user asked for it, so its
    // values count as loaded from a file.
    std::string defaultConfigurationPath();
    [[nodiscard]] bool loadDefaultConfiguration(bool chosen = false);
    [[nodiscard]] bool saveDefaultConfiguration();
    // Before a write: the parameters the last loaded file left out, which hold
    // their defaults, are named and the user asked (ConfigurationCheck.cpp).
    // True when there are none or the user agreed; they are asked about once.
    [[nodiscard]] bool ConfirmFileDefaults();

    // Where the values came from (ValueOrigins.cpp).
    // A value the device keeps in a register of its own: not one of the
    // identity texts, nor a value without a register (a linearization factor
    // is the device's: it travels with its frequency).
    static bool IsDeviceValue(const Parameter& parameter);
    // A value of the device that was neither read from it, loaded from a file
    // nor typed: the pages mark it, a saved file lists it and a write leaves
    // the device's own value as it is. Outside a device session only a value
    // a read or a file left unread counts; a model's defaults are the
    // configuration then.
    bool IsNotRead(const Parameter& parameter) const;
    // Those of the model's menus, in the controller's order.
    std::vector<const Parameter*> NotReadParameters() const;
    // How many parameters a write of `menuNumbers` (every menu when empty)
    // leaves as they are on the device because they were not read; the
    // values a loaded file lacks or holds unreadably are named apart.
    std::size_t CountLeftByWrite(const std::vector<int>& menuNumbers) const;
    // The user agreed to send the defaults that stand for what a loaded file
    // left out (of `menuNumbers`, every menu when empty): they are the user's now.
    void ChooseFileDefaults(const std::vector<int>& menuNumbers = {});
    // Every value that came from `from` counts as coming from `to` from now on.
    void ReplaceOrigins(ValueSource from, ValueSource to);

    // The model's data: its parameters (owned here, deleted by ClearParameters),
    // the label rules and choice lists that go with them, the definition the
    // library gave, and the device's identity and settings. The pages, the
    // checks and the engines read and change these records in place, so they
    // stay open to them; what is derived from them (the index by name) is not.
    std::vector<Parameter*> parameters;
    std::vector<ParamLabel> labelRules;
    std::map<std::string, std::vector<std::string>> choiceLists;
    Device device;
    FileManager fileManager;

    // The parameters by name, as RebuildParameterIndex last made it.
    const std::map<std::string, Parameter*>& ParameterIndex() const { return parameterIndex; }
    // The master this controller talks through (none in a file-only session).
    modbus::ModbusLink* Link() const { return modbus; }
    // "Version: ..." as BuildVersionText last made it (the About box); a reset keeps it.
    const std::string& ToolVersionText() const { return toolVersionText; }
    // The progress window of the last read or write, or none.
    ProgressView* ProgressDialog() const { return progressDialog.get(); }
    // Closes the progress window for good (its owner goes).
    void DropProgressDialog() { progressDialog.reset(); }
    // The communication mode the identification probes in first (the window's
    // Connect: standard); the command line sets the mode the user asked for.
    void SetFirstIdentificationMode(int mode) { identificationMode = mode; }

    // What configuration files loaded into this session left behind (ConfigurationFiles.h).
    controller::ConfigurationFiles& files() { return files_; }
    const controller::ConfigurationFiles& files() const { return files_; }
    // The value changes of this session that Undo and Redo go through (EditHistory.h).
    controller::EditHistory& history() { return history_; }

private:
    // Only the scopes count themselves in and out.
    friend class DeviceOperationScope;
    friend class controller::ValueChangeScope;

    std::map<std::string, Parameter*> parameterIndex;
    std::string toolVersionText;
    modbus::ModbusLink* modbus = nullptr;
    SessionMode sessionMode = SessionMode::smNone;
    std::unique_ptr<ProgressView> progressDialog;
    int deviceOperationDepth = 0;
    // Open value-change scopes of user edits and page refreshes.
    int valueChangeDepth = 0;
    int identificationMode = 0;
    // Label rules whose missing target was already reported since the model was set up.
    std::set<std::size_t> reportedLabelRules;
    controller::ConfigurationFiles files_;
    controller::EditHistory history_;
    controller::ErrorLog errorLog_;
    // Not moved with a session: the settling time is the program's.
    controller::DeviceCommandSet commands_;
    controller::TransferState transfer_;

    using MenuTable = std::map<int, std::vector<Parameter*>>;

    void moveFrom(DataController& other) noexcept;
    // The menus a read or write goes through, in ascending number (ConfigurationTransfer.cpp).
    MenuTable transferMenus(const std::vector<int>& menuNumbers, ProgressView& progress,
                            int& linearizationMenu) const;
    std::string menuTitle(int number) const;
    // How the device's K-factor and time rules have a parameter written.
    enum class WriteWay { None, Plain, Text, Pair };
    WriteWay writeWayOf(const Parameter& parameter) const;
    // One parameter of a write by the device's K-factor and time rules; false when nothing was sent.
    [[nodiscard]] bool writeSelected(const Parameter& parameter, ProgressView& progress, int& result);
    // Combined transfers (CombinedTransfer.cpp). Before the parameters from
    // `first` on are read or written one by one: the runs of the stretch up to
    // the next parameter that keeps its own place go out, and their
    // parameters' own transfers are then served from what the runs moved.
    // Returns where the next stretch starts.
    std::size_t readAhead(const std::vector<Parameter*>& members, std::size_t first);
    std::size_t writeAhead(const std::vector<Parameter*>& members, std::size_t first, ProgressView& progress);
    // Where the stretch from `first` ends, and (when combining) its parameters that may travel in runs.
    std::size_t stretchOf(const std::vector<Parameter*>& members, std::size_t first, bool write,
                          std::vector<const Parameter*>& candidates) const;
    bool combining() const;
    int requestLimit(int frameLimit) const;
    void noteRefusal(int runRegisters);
    bool readCombinable(const Parameter& parameter) const;
    bool writeCombinable(const Parameter& parameter) const;
    int commMode() const;
    // After a communication setting reached the device, the port follows it.
    void followCommunicationSetting(const Parameter& parameter);
    // One transaction at the bus address; results as the master returns them.
    [[nodiscard]] int readRegisters(std::uint8_t* destination, int slave, int size, int startRegister);
    [[nodiscard]] int writeRegisters(const std::uint8_t* source, int slave, int size, int startRegister);
    int busAddress() const;
    bool noPortSelected() const;
    [[nodiscard]] bool probeSerialNumber(int slave, std::uint32_t& serial);
    // After a serial number answered at `slave`: the rest of the identity into `device`.
    [[nodiscard]] bool readIdentity(int slave, std::uint32_t serial, std::string& message);
    // Port and device checks, then the command's one register write and its settling (DeviceCommands.cpp).
    [[nodiscard]] bool sendCommand(const controller::DeviceCommand& command, std::string& message);
};
