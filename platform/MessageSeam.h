// The one way the program asks the user something, tells them of a failure or
// lets them choose a file. The windowed program installs a handler that shows
// real dialogs; tests install a scripted one; without a handler, messages go to
// standard error, every question gets its default answer and no file is chosen.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class MessageIcon { None, Information, Warning, Question, Error };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct Message {
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // A check box under the text when not empty: shown ticked as `*checked` is,
    // and the user's choice is put back there, whatever the answer.
    std::string checkBoxText = {};
    bool* checked = nullptr;
    // A second check box under the first, kept the same way.
    std::string secondCheckBoxText = {};
    bool* secondChecked = nullptr;
};

// A file to open or to save to.
struct FileRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Save;
    std::string title;
    std::string fileName;       // proposed name, possibly with its folder, or a pattern such as "*.csv"
    std::string filter;         // "Comma separated (*.csv);;Any file (*)"
    std::string defaultSuffix;  // added when the user types a name without one
    bool mustExist = false;       // open: only an existing file
    bool overwritePrompt = true;  // save: ask before replacing a file
    // open: files used lately, newest first, offered beside the folder's; one of them may be
    // chosen even when it is gone since, so that the caller can say so.
    std::vector<std::string> recentFiles = {};
};

class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    // May be called from any thread; the handler takes care of reaching the
    // user-interface thread.
    virtual MessageAnswer show(const Message& message) = 0;
    // The chosen file's path, or "" when the user cancelled.
    virtual std::string chooseFile(const FileRequest& request) { (void)request; return {}; }
};

// Installs `handler` (not owned) and returns the previous one; nullptr restores
// the standard-error fallback.
MessageHandler* installMessageHandler(MessageHandler* handler);

MessageAnswer showMessage(const Message& message);
std::string chooseFile(const FileRequest& request);
// A platform error: the system's error text under a fixed title.
void showSystemError(const std::string& title, int errorNumber);

}  // namespace platform
