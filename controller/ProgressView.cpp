/*
 * Keeps the state and texts of one configuration read or write for whatever draws it. Each engine
 * call updates the fields first and then calls the `refresh` hook, so a subclass only needs to
 * redraw from the getters. `makeProgressView` builds views through a factory held in one
 * function-local static, which `installProgressViewFactory` swaps. Without a factory, or when it
 * returns nothing, a plain view is used that keeps the state and draws nothing.
 */
#include "controller/ProgressView.h"

#include "platform/MessageSeam.h"

#include <algorithm>
#include <utility>

namespace {

ProgressViewFactory& installedFactory()
{
    // Empty until something is installed; shared by every call in the program.
    static ProgressViewFactory factory;
    return factory;
}

}  // namespace

ProgressViewFactory installProgressViewFactory(ProgressViewFactory factory)
{
    // Returns the previous factory, so a caller can put it back later.
    return std::exchange(installedFactory(), std::move(factory));
}

std::unique_ptr<ProgressView> makeProgressView(int menuCount, bool readMode)
{
    if (installedFactory()) {
        // A factory that returns null also falls back to the plain view.
        if (auto view = installedFactory()(menuCount, readMode)) return view;
    }
    return std::make_unique<ProgressView>(menuCount, readMode);
}

ProgressView::ProgressView(int count, bool read)
    : readMode(read),
      menuCount(count),
      currentMenuText(read ? "Currently reading menu: " : "Currently writing menu: "),
      titleText(read ? "Reading configuration from device" : "Writing configuration to device")
{
}

std::string ProgressView::WindowCaption() const
{
    return readMode ? "Read from device - Progress" : "Write to device - Progress";
}

void ProgressView::SetMenuCount(int count)
{
    menuCount = count;
    refresh();
}

void ProgressView::Show()
{
    shown = true;
    showWindow();
    refresh();
}

void ProgressView::SetCurrentMenu(const std::string& title)
{
    currentMenuTitle = title;
    // Rebuilt from `readMode` each time, so the prefix always matches the transfer's direction.
    currentMenuText = (readMode ? "Currently reading menu: " : "Currently writing menu: ") + title;
    refresh();
}

void ProgressView::SetParameterCount(int count)
{
    parameterCount = count;
    refresh();
}

void ProgressView::StepParameter()
{
    ++parametersDone;
    refresh();
}

void ProgressView::MenuDone()
{
    ++menusDone;
    // The per-menu count restarts, so `MenuBar` begins again at 0 for the next menu.
    parametersDone = 0;
    refresh();
}

bool ProgressView::ShowResult(const std::string& resultText)
{
    // The engines leave the result empty when nothing went wrong; any text at all is a failure to show.
    succeeded = resultText.empty();
    if (readMode) {
        titleText = succeeded ? "Read all values correctly.\r\nYou can close this window."
                              : "There were read errors.\r\n" + resultText;
    } else {
        titleText = succeeded ? "All values written correctly.\r\nYou can close this window."
                              : "There were write errors.\r\n" + resultText;
    }
    resultShown = true;
    refresh();
    // Always returns true.
    return true;
}

std::string ProgressView::ResultPicture() const
{
    if (!resultShown) return {};
    return succeeded ? "img/icons/comm_success.png" : "img/icons/comm_error.png";
}

void ProgressView::CancelOrCloseClicked()
{
    // Asks only while the view is shown and no result is there; a view never shown, or one showing
    // its result, just closes.
    if (!resultShown && shown) {
        platform::Message question;
        question.text = cancelQuestion;
        question.buttons = platform::MessageButtons::YesNo;
        // "No" or any other answer leaves the flag as it was.
        if (platform::showMessage(question) == platform::MessageAnswer::Yes) cancelFlag = true;
        return;
    }
    Close();
}

void ProgressView::Close()
{
    shown = false;
    closeWindow();
}

ProgressView::Bar ProgressView::bar(int count, int done)
{
    Bar b;
    // A count of 0 still gives maximum 1, and the position is clamped: done 5 of count 3 draws at
    // 3.
    b.maximum = std::max(count, 1);
    b.position = std::clamp(done, 0, b.maximum);
    return b;
}
