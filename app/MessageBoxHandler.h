// Shows the program's messages, questions and file choices as Qt dialogs on
// the user-interface thread, whichever thread asks.
#pragma once

#include "platform/MessageSeam.h"

namespace app {

class MessageBoxHandler : public platform::MessageHandler {
public:
    platform::MessageAnswer show(const platform::Message& message) override;
    std::string chooseFile(const platform::FileRequest& request) override;
};

}  // namespace app
