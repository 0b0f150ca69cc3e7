// The progress of a configuration read or write as the engines report it:
// which menu, how far through its parameters, how many menus are done, and at
// the end a result. This class keeps that state and the texts; the window
// side (TRWProgress) or a command-line front end draws it by overriding the
// hooks. The controller owns one instance at a time and creates it through the
// installed factory, so it never needs to know a widget.
//
// The cancel flag lives here, in the view the controller owns, so a click that
// arrives after an engine call has returned never writes into a dead frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

class ProgressView {
public:
    ProgressView(int menuCount, bool readMode);
    virtual ~ProgressView() = default;
    ProgressView(const ProgressView&) = delete;
    ProgressView& operator=(const ProgressView&) = delete;

    // Used by the engines, in this order.
    void SetMenuCount(int count);
    void Show();
    void SetCurrentMenu(const std::string& title);
    void SetParameterCount(int count);
    void StepParameter();
    void MenuDone();
    bool ShowResult(const std::string& resultText);

    // The Cancel / Close button: while the transfer runs it asks the user and
    // raises the cancel flag on "Yes"; once the result is shown it closes.
    void CancelOrCloseClicked();
    void Close();
    // Raises the cancel flag without asking (the program is being closed).
    void Cancel() { cancelFlag = true; }

    bool CancelRequested() const { return cancelFlag; }
    bool IsReadMode() const { return readMode; }
    bool IsShown() const { return shown; }
    bool ShowsResult() const { return resultShown; }
    bool Succeeded() const { return succeeded; }
    int MenuCount() const { return menuCount; }
    int MenusDone() const { return menusDone; }
    int ParameterCount() const { return parameterCount; }
    int ParametersDone() const { return parametersDone; }
    std::string WindowCaption() const;
    std::string CurrentMenuText() const { return currentMenuText; }
    // The menu's title alone ("" before the first menu).
    std::string CurrentMenuTitle() const { return currentMenuTitle; }
    // Before the result: what the transfer does; after it: the result text.
    std::string TitleText() const { return titleText; }
    std::string ButtonCaption() const { return resultShown ? "Close" : "Cancel"; }
    std::string ButtonHint() const { return resultShown ? "Close" : "Cancel operation"; }
    // The picture file of the result under the program's folder ("" before it).
    std::string ResultPicture() const;

    // A bar's range and position as drawn: never the 0..0 range that a bar
    // shows as "busy", and the position always inside the range.
    struct Bar {
        int maximum = 1;
        int position = 0;
    };
    Bar MenuBar() const { return bar(parameterCount, parametersDone); }
    Bar OverallBar() const { return bar(menuCount, menusDone); }

    static constexpr const char* cancelQuestion =
        "This will cancel the operation, your configuration will be incomplete.\r\nAre you sure you want to abort?";

protected:
    // Hooks for the drawing side; the state above is already updated.
    virtual void refresh() {}
    virtual void showWindow() {}
    virtual void closeWindow() {}

private:
    static Bar bar(int count, int done);

    bool readMode;
    int menuCount;
    int menusDone = 0;
    int parameterCount = 0;
    int parametersDone = 0;
    bool cancelFlag = false;
    bool shown = false;
    bool resultShown = false;
    bool succeeded = false;
    std::string currentMenuText;
    std::string currentMenuTitle;
    std::string titleText;
};

// Makes the progress view for one read or write; the window side installs one
// that builds a TRWProgress. Without one the controller uses a plain
// ProgressView, which keeps the state and draws nothing.
using ProgressViewFactory = std::function<std::unique_ptr<ProgressView>(int menuCount, bool readMode)>;
// Installs `factory` and returns the one before; an empty factory restores the plain view.
ProgressViewFactory installProgressViewFactory(ProgressViewFactory factory);
std::unique_ptr<ProgressView> makeProgressView(int menuCount, bool readMode);
