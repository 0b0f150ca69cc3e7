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

#include "controller/ConfigurationCheck.h"
#include "controller/DeviceCommandSet.h"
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
#include <optional>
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
    bool IdentifyDevice(std::string& message);
    bool CheckConnectedDevice(std::string& message);
    // The identity of the device at exactly `slave`, in the line settings and
    // mode in use: no fallback (for scanning a bus of several instruments).
    bool IdentifyAt(int slave, std::string& message);
    int ReadTextParameter(Parameter& parameter);
    int WriteTextParameter(const Parameter& parameter);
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
    ReadOutcome ReadParameterValue(Parameter& parameter, const std::vector<Parameter*>& factorList);
    int ReadNumericValue(Parameter& parameter);
    int WriteNumericValue(const Parameter& parameter);
    static void SignExtendRuntimeTemp(Parameter& parameter);
    ReadOutcome ReadLinearizationPair(Parameter& frequency, const std::vector<Parameter*>& factorList);
    // `pointSelected` tells a failed point-number write from a failed pair write.
    int WriteLinearizationPair(const Parameter& frequency, bool& pointSelected);
    // The factor parameter that shares a frequency's table point ("" for none).
    static std::string PairedFactorName(const std::string& frequencyName);
    // Switches the worker to the communication mode a ZUMODE value selects.
    void ApplyZuMode(std::int64_t zuModeValue);

    // Device commands (DeviceCommands.cpp).
    bool SendLineCommand(int value, std::string& message);
    bool FactoryReset(std::string& message);
    bool RestartDevice(std::string& message);
    bool EnterShelfMode(std::string& message);
    bool ClearTotal(const std::string& name, std::string& message);
    int WriteParameterNow(const Parameter& parameter);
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
    bool ReadConfiguration(std::string& message, std::vector<int> menuNumbers, bool showProgress);
    bool WriteConfiguration(std::string& message, std::vector<int> menuNumbers, bool showProgress);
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

    // Configuration files, exports and default configurations (ConfigurationFiles.cpp).
    // `separator` is '=' for configuration files, TAB for ".txt" and ';' for ".csv"
    // exports. False (errno telling why) when the file could not be written whole;
    // an old file stays as it was. `listNotRead`: the values not read from the device are named in a
    // section of their own (a model's default configuration has no device to be read from).
    bool saveConfiguration(const std::string& path, char separator, bool listNotRead = true);
    // What saveConfiguration writes, for a stream of the caller's own.
    std::string configurationText(char separator, bool listNotRead = true);
    // An export for a person with a spreadsheet: the plain export's lines, each
    // value followed by the parameter's caption, the value as the pages show it
    // and its unit, after a line naming the columns; UTF-8 with a byte-order mark.
    std::string readableExportText(char separator);
    bool saveReadableExport(const std::string& path, char separator);
    // `isDefault` accepts the file's model as it is (default configurations and
    // the start-up file). `message` gets the text for the user, on success too.
    bool loadConfiguration(const std::string& path, bool isDefault, std::string& message);
    // Every parameter but the pass code back to its default; the notes follow.
    // `chosen`: the user asked for the defaults, so a write sends them.
    void resetToDefaults(bool chosen = false);
    // The model's default configuration in the folder the program writes to;
    // a missing one is first created from the defaults. Loaded after a model
    // set-up its values are defaults; `chosen`: the user asked for it, so its
    // values count as loaded from a file.
    std::string defaultConfigurationPath();
    bool loadDefaultConfiguration(bool chosen = false);
    bool saveDefaultConfiguration();
    // Before a write: the parameters the last loaded file left out, which hold
    // their defaults, are named and the user asked (ConfigurationCheck.cpp).
    // True when there are none or the user agreed; they are asked about once.
    bool ConfirmFileDefaults();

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
    // Open value-change scopes of user edits and page refreshes.
    int valueChangeDepth = 0;

    std::map<std::string, Parameter*> parameterIndex;
    std::vector<Parameter*> parameters;
    std::vector<ParamLabel> labelRules;
    std::map<std::string, std::vector<std::string>> choiceLists;
    Device device;
    std::string toolVersionText;
    modbus::ModbusLink* modbus = nullptr;
    SessionMode sessionMode = SessionMode::smNone;
    FileManager fileManager;
    std::unique_ptr<ProgressView> progressDialog;
    int deviceOperationDepth = 0;
    // The communication mode the identification probes in first (the window's
    // Connect: standard); the command line puts the mode the user asked for here.
    int identificationMode = 0;
    // What the last configuration file loaded did not give as it spells it; a
    // default configuration leaves it empty, and so does a read of the device.
    configcheck::LoadReport lastLoad;
    // The instrument the last configuration file loaded names in its identity
    // lines, as the file spells them ("" for a line it lacks); none before such
    // a load, and loading the model's default configuration leaves it as it was.
    struct RecordedIdentity {
        std::string model;
        std::string typeDesignation;
        std::string version;
        std::string serial;
    };
    std::optional<RecordedIdentity> fileIdentity;
    // Label rules whose missing target was already reported since the model was set up.
    std::set<std::size_t> reportedLabelRules;

private:
    controller::ErrorLog errorLog_;
    // Not moved with a session: the settling time is the program's.
    controller::DeviceCommandSet commands_;
    controller::TransferState transfer_;

    using MenuTable = std::map<int, std::vector<Parameter*>>;

    void moveFrom(DataController& other) noexcept;
    std::string configurationLines(char separator, bool listNotRead, bool withCaptions);
    // The menus a read or write goes through, in ascending number (ConfigurationTransfer.cpp).
    MenuTable transferMenus(const std::vector<int>& menuNumbers, ProgressView& progress,
                            int& linearizationMenu) const;
    std::string menuTitle(int number) const;
    // How the device's K-factor and time rules have a parameter written.
    enum class WriteWay { None, Plain, Text, Pair };
    WriteWay writeWayOf(const Parameter& parameter) const;
    // One parameter of a write by the device's K-factor and time rules; false when nothing was sent.
    bool writeSelected(const Parameter& parameter, ProgressView& progress, int& result);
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
    int readRegisters(std::uint8_t* destination, int slave, int size, int startRegister);
    int writeRegisters(const std::uint8_t* source, int slave, int size, int startRegister);
    int busAddress() const;
    bool noPortSelected() const;
    bool probeSerialNumber(int slave, std::uint32_t& serial);
    // After a serial number answered at `slave`: the rest of the identity into `device`.
    bool readIdentity(int slave, std::uint32_t serial, std::string& message);
    // Port and device checks, then the command's one register write and its settling (DeviceCommands.cpp).
    bool sendCommand(const controller::DeviceCommand& command, std::string& message);
};
