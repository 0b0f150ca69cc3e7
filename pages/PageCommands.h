// The device operations of a page's command buttons: clearing totals, the
// clock buttons, the runtime refresh, shelf mode, line commands, restart and
// factory reset.
#pragma once

#include <string>

class DataController;
class PageBuilder;
class Parameter;
class QObject;
class TabView;

class PageCommands {
public:
    PageCommands(TabView& page, DataController& controller, const PageBuilder& builder);

    // The button `sender` was clicked.
    void click(QObject* sender);
    // Sets the device's clock part from the parameter at once (nothing offline).
    void writeClockValue(const Parameter& parameter);
    // The time written is the one in the picker, not the clock's; a build of the logger's page forgets it.
    bool usesPickedTime() const { return usePickedTime_; }
    void usePickedTime(bool picked) { usePickedTime_ = picked; }

private:
    // The window's busy flag, or the page's own without a window.
    bool& busyState();
    void runtimeRead(bool withIdentification);
    void clearTotal(const std::string& name);
    void clockButton(QObject* sender, bool time);
    void enterShelfMode();
    void lineCommand(int value);
    void restartDevice();
    void factoryReset();

    TabView& page_;
    DataController& controller_;
    const PageBuilder& builder_;
    bool ownBusy_ = false;
    bool usePickedTime_ = false;
};
