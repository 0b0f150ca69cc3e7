// Shows the program's messages and questions as Qt message boxes on the
// user-interface thread, whichever thread asks.
#pragma once

#include "platform/MessageSeam.h"

namespace app {

class MessageBoxHandler : public platform::MessageHandler {
public:
    platform::MessageAnswer show(const platform::Message& message) override;
};

}  // namespace app
