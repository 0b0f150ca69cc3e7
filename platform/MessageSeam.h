// The one way the program asks the user something or tells them of a failure.
// The windowed program installs a handler that shows real dialogs; tests
// install a scripted one; without a handler, messages go to standard error and
// every question gets its default answer.
#pragma once

#include <string>

namespace platform {

enum class MessageIcon { None, Information, Warning, Question, Error };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct Message {
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    // May be called from any thread; the handler takes care of reaching the
    // user-interface thread.
    virtual MessageAnswer show(const Message& message) = 0;
};

// Installs `handler` (not owned) and returns the previous one; nullptr restores
// the standard-error fallback.
MessageHandler* installMessageHandler(MessageHandler* handler);

MessageAnswer showMessage(const Message& message);
// A platform error: the system's error text under a fixed title.
void showSystemError(const std::string& title, int errorNumber);

}  // namespace platform
