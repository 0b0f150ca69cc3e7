// TModConfigForm: the Port Setup dialog of the Modbus master. Every change
// made in it goes to the worker at once; the only setting it keeps itself is
// the slave address. It lists the serial ports present and keeps the list
// current as adapters come and go.
#pragma once

#include "modbus/PortSettings.h"

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace platform {
class PortWatcher;
}

namespace modbus {

class TModThread;
class TUpDown;
class PortComboBox;

class TModConfigForm : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kNoPortItem = "<< No port selected >>";

    // The texts of the line-setting lists, as shown and as kept in the settings file.
    static const QStringList& SpeedItems();
    static const QStringList& DataBitsItems();
    static const QStringList& ParityItems();
    static const QStringList& StopBitsItems();

    TModConfigForm(QWidget* owner, TModThread* thread);
    ~TModConfigForm() override;

    TModThread* Thread() const { return thread_; }
    // Attaches another worker (or none) and shows its settings.
    void SetThread(TModThread* thread);

    // The rest of the program changes line settings only through these. All
    // but SetSlaveAddress do nothing while "Lock settings" is checked, when the
    // value is already shown, or when it is out of range.
    void SelectPort(int portNumber);
    void SelectSpeed(int index);
    void SelectDataBits(int index);
    void SelectParity(int index);
    void SelectStopBits(int index);
    void SelectProtocol(int protocol);
    void SelectCommMode(int mode);
    void SetNumberOfTries(int tries);
    void SetResponseTimeout(int ms);
    void SetRtuTimeout(int ms);
    void SetSlaveAddress(int address);
    // false: an answer is taken the moment it is complete; true: the full turnaround and closing silence.
    void SetWrittenTiming(bool on);
    // One request for neighbouring registers, up to the largest request (registers).
    void SetCombineRegisters(bool on, int largestRequest);

    // The settings the controls show, and all of them at once through the setters above.
    PortSettings Settings();
    void ApplySettings(const PortSettings& wanted);

    // The selected item's port number; selects the first item when the
    // selection is not a port and gives 0.
    int SelectedPort();
    QString SelectedPortText() const;
    int SelectedSpeed() const;
    int SelectedDataBits() const;
    int SelectedParity() const;
    int SelectedStopBits() const;
    int SelectedProtocol() const;
    int SelectedCommMode() const;
    int NumberOfTries() const;
    int ResponseTimeout() const;
    int RtuTimeout() const;
    int SlaveAddress() const;
    bool WrittenTiming() const;
    bool CombineRegisters() const;
    int LargestRequest() const;

    void RefreshFromThread();
    void RefreshPortList();
    void UpdateStatus();

    void SetAddressVisible(bool visible);
    bool AddressVisible() const { return addressVisible_; }
    void SetMiscellaneousVisible(bool visible);
    bool MiscellaneousVisible() const { return miscellaneousVisible_; }
    // The main window words the response time-out's caption its own way.
    void SetResponseCaption(const QString& caption);

    // "COM" + n of the ports present at the last refresh, ascending.
    const QStringList& PresentPorts() const { return presentPorts_; }
    // The system's names of those ports, each ending in "(COMn)".
    const QStringList& PortFriendlyNames() const { return portFriendlyNames_; }
    // Serial device servers the user added (tcp://HOST:PORT, rfc2217://HOST:PORT), listed after the COM ports.
    const QStringList& NetworkPorts() const { return networkPorts_; }
    void SetNetworkPorts(const QStringList& addresses);
    // Remembers a network port, lists it and opens it, as choosing a port in the list does.
    void AddNetworkPort(const QString& address);
    // Forgets a remembered network port. One in use is released first and the
    // list then shows no port: nothing else is opened in its place. The port's
    // number stays its own, so the other network ports keep theirs.
    void RemoveNetworkPort(const QString& address);
    // The friendly name of a port ("COM5"), or "" when none is known.
    QString FriendlyNameOf(const QString& portName) const;
    platform::PortWatcher* Watcher() const { return watcher_; }

    // Handlers of the controls, run by the user's actions and by the setters.
    void ComPortComboBoxSelect();
    void ConnectButtonClick();
    void ReleaseButtonClick();
    // Asks for a network port's host, TCP port and kind.
    void AddNetworkPortClick();
    // Asks whether to forget the selected network port, and does on Yes.
    void RemoveNetworkPortClick();
    void ComSpeedComboBoxSelect();
    void ComDatabitsComboBoxSelect();
    void ComParityComboBoxSelect();
    void ComStopbitsComboBoxSelect();
    void ProtocolRadioClick();
    void ComModeComboBoxSelect();
    // The set of ports changed (a device-change notice).
    void DeviceChange();

signals:
    // The port in use went away and was released.
    void PortInUseVanished(int portNumber);
    // The port chosen changed without the line changing state (a network port
    // that was chosen but never connected went from the list).
    void PortChoiceChanged();
    // "Scan for devices…" was pressed: find the instruments on this port.
    void ScanRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct NumberField {
        QLineEdit* edit = nullptr;
        TUpDown* upDown = nullptr;
        bool sendsToThread = true;
    };

    void buildControls();
    QWidget* numberField(NumberField& field, const char* editName, const char* upDownName, int minimum,
                         int maximum, int position, int maxLength);
    void numberFieldEdited(NumberField& field);
    void sendNumberToThread(const NumberField& field);
    NumberField* fieldOf(QObject* edit);
    bool selectIfShown(QComboBox* box, int index);
    bool locked() const;
    void updatePortDescription();
    void hintPort(int index);
    void centreOnActiveWindow();

    TModThread* thread_ = nullptr;
    platform::PortWatcher* watcher_ = nullptr;
    QStringList presentPorts_;
    QStringList portFriendlyNames_;
    QStringList networkPorts_;
    bool addressVisible_ = true;
    bool miscellaneousVisible_ = false;

    PortComboBox* ComPortComboBox = nullptr;
    QLabel* ComPortDescription = nullptr;
    QComboBox* ComSpeedComboBox = nullptr;
    QComboBox* ComDatabitsComboBox = nullptr;
    QComboBox* ComParityComboBox = nullptr;
    QComboBox* ComStopbitsComboBox = nullptr;
    QPushButton* ConnectButton = nullptr;
    QPushButton* ScanButton = nullptr;
    QPushButton* ReleaseButton = nullptr;
    QPushButton* AddNetworkPortButton = nullptr;
    QPushButton* RemoveNetworkPortButton = nullptr;
    QLineEdit* ComportChanged = nullptr;
    QLabel* PortAdviceLabel = nullptr;
    QStatusBar* ComportStatusBar = nullptr;
    QLabel* StatusLabel = nullptr;
    QLabel* ResponseLabel = nullptr;
    NumberField response_;
    NumberField retries_;
    NumberField rtu_;
    NumberField busAddress_;
    QRadioButton* ProtocolASCIIRadio = nullptr;
    QRadioButton* ProtocolRTURadio = nullptr;
    QLabel* BusAddressLabel = nullptr;
    QWidget* busAddressRow_ = nullptr;
    QGroupBox* MiscellaneousBox = nullptr;
    QGroupBox* RequestsBox = nullptr;
    QComboBox* ComModeComboBox = nullptr;
    QCheckBox* LockCheckBox = nullptr;
    QCheckBox* OnTopCheckBox = nullptr;
    QCheckBox* FullTimingCheckBox = nullptr;
    QCheckBox* CombineCheckBox = nullptr;
    NumberField largestRequest_;
    QPushButton* CloseButton = nullptr;
};

}  // namespace modbus
