// Answers the program's messages and questions by script while a test runs,
// and remembers what was shown, in order.
#pragma once

#include "platform/MessageSeam.h"

#include <deque>
#include <mutex>
#include <vector>

namespace testsupport {

class ScriptedMessages : public platform::MessageHandler {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    // Answers to give, first to last; when they run out, the default button answers.
    void answerWith(std::vector<platform::MessageAnswer> answers);
    std::vector<platform::Message> shown() const;

    platform::MessageAnswer show(const platform::Message& message) override;

private:
    platform::MessageHandler* previous_ = nullptr;
    mutable std::mutex mutex_;
    std::deque<platform::MessageAnswer> answers_;
    std::vector<platform::Message> shown_;
};

}  // namespace testsupport
