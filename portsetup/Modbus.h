// TModbus: the Modbus master as the main window holds it. A status strip that
// owns the worker and the Port Setup dialog, shows the master's state in five
// panels (light, port, try, state, last result), opens the dialog from its
// context menu, and keeps the port settings in the settings file.
#pragma once

#include "modbus/ModbusLink.h"
#include "modbus/PortSettingsFile.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QStatusBar>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;

namespace modbus {

class TModConfigForm;
class PortReturnOffer;
class TModThread;
class LightPanel;
class PortPanel;

// The light's four states; also the index of its picture in Images.
enum class Light { Off = 0, Ok = 1, Busy = 2, Failed = 3 };

class TModbus : public QStatusBar, public ModbusLink {
    Q_OBJECT
    Q_PROPERTY(bool AutoPort READ AutoPort WRITE SetAutoPort)
    Q_PROPERTY(bool CustomThread READ CustomThread)
    Q_PROPERTY(bool MemoRemember READ MemoRemember WRITE SetMemoRemember)
    Q_PROPERTY(bool ShowAddress READ ShowAddress WRITE SetShowAddress)
    Q_PROPERTY(bool ShowMiscellaneous READ ShowMiscellaneous WRITE SetShowMiscellaneous)
    Q_PROPERTY(int BusAddress READ GetBusAddress WRITE SetBusAddress)

public:
    static constexpr const char* kSettingsSection = ::modbus::kSettingsSection;
    static constexpr const char* kWrittenTimingKey = ::modbus::kWrittenTimingKey;

    // Without a custom thread the component makes its own worker and dialog.
    explicit TModbus(QWidget* owner = nullptr, bool customThread = false);
    ~TModbus() override;

    bool AutoPort() const { return autoPort_; }
    // True: the worker opens the first port that opens, and the dialog shows it.
    void SetAutoPort(bool on);
    bool CustomThread() const { return customThread_; }
    bool MemoRemember() const { return memoRemember_; }
    void SetMemoRemember(bool on);
    bool ShowAddress() const { return showAddress_; }
    void SetShowAddress(bool on);
    bool ShowMiscellaneous() const { return showMiscellaneous_; }
    void SetShowMiscellaneous(bool on);
    // Pictures for the light: off, ok, busy, failed. A missing one falls back to a drawn circle.
    const QList<QPixmap>& Images() const { return images_; }
    void SetImages(const QList<QPixmap>& images);
    // The program's own light pictures from img/modbus/ beside the executable (those that load).
    static QList<QPixmap> LoadLightImages();

    TModThread* ModThread() const override { return thread_; }
    // Attaches another worker (taking it from any other strip that holds it); null removes the dialog.
    void SetModThread(TModThread* thread);
    TModConfigForm* ConfigForm() const { return form_.get(); }
    // The strip's context menu, for the program to add its own items to.
    QMenu* ContextMenu() const { return menu_; }

    // The settings live in the dialog; without one (a custom strip with no
    // worker yet) there is nothing to set and the worker's settings are told.
    PortSettings settings() const override;
    void applySettings(const PortSettings& wanted) override;
    void SelectPort(int portNumber) override;

    // Section "Modbus" of the settings file, through the dialog's controls.
    void LoadPortSettings(const std::string& path);
    // Written aside and renamed; false when the file could not be written (the old one stays).
    bool SavePortSettings(const std::string& path);

    // Redraws the panels from the worker's state; run on every state change.
    void UpdateStatusBar();
    // Shows the Port Setup dialog, or brings it back to the front.
    void ModbusSetupClick();
    // What "Use" in the scan window does once Port Setup holds the found device's line: the program keeps the
    // settings and connects. Unset, "Use" only sets the line.
    void SetFoundDeviceConnector(std::function<void()> connector) { foundDeviceConnector_ = std::move(connector); }
    const std::function<void()>& FoundDeviceConnector() const { return foundDeviceConnector_; }

    // The context menu's "Modbus Setup" item; whoever owns the strip decides when it is enabled.
    QAction* SetupAction() const { return setupAction_; }

    void SetPanelWidths(const QList<int>& widths);
    QString PanelText(int panel) const;
    Light CurrentLight() const;
    static QColor LightColour(Light light);
    // What a screen reader says of the light.
    static QString LightName(Light light);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void attachThread();
    void detachThread();
    void applyFormOptions();

    bool autoPort_ = false;
    bool customThread_ = false;
    bool memoRemember_ = false;
    bool showAddress_ = false;
    bool showMiscellaneous_ = false;
    bool destroying_ = false;
    QList<QPixmap> images_;
    std::function<void()> foundDeviceConnector_;

    std::unique_ptr<TModThread> ownThread_;
    TModThread* thread_ = nullptr;
    std::unique_ptr<TModConfigForm> form_;
    // Lives with the dialog, whose port watcher it listens to after the dialog.
    std::unique_ptr<PortReturnOffer> returnOffer_;
    QMenu* menu_ = nullptr;
    QAction* setupAction_ = nullptr;

    LightPanel* lightPanel_ = nullptr;
    PortPanel* portPanel_ = nullptr;
    QLabel* triesPanel_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QLabel* resultPanel_ = nullptr;
};

}  // namespace modbus
