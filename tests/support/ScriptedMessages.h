// Answers the program's messages, questions and file choices by script while a
// test runs, and remembers what was shown and asked, in order.
#pragma once

#include "platform/MessageSeam.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class ScriptedMessages : public platform::MessageHandler {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    // Answers to give, first to last; when they run out, the default button answers.
    void answerWith(std::vector<platform::MessageAnswer> answers);
    std::vector<platform::Message> shown() const;
    // How the user leaves the check boxes of the messages that have one, first to last
    // (a message's first box, then its second);
    // when they run out, a check box is left as it was shown.
    void tickBoxes(std::vector<bool> ticked);
    // Files to choose, first to last ("" cancels the dialog); when they run out, every dialog is cancelled.
    void chooseFiles(std::vector<std::string> paths);
    std::vector<platform::FileRequest> fileRequests() const;

    platform::MessageAnswer show(const platform::Message& message) override;
    std::string chooseFile(const platform::FileRequest& request) override;

private:
    platform::MessageHandler* previous_ = nullptr;
    mutable std::mutex mutex_;
    std::deque<platform::MessageAnswer> answers_;
    std::vector<platform::Message> shown_;
    std::deque<bool> ticked_;
    std::deque<std::string> files_;
    std::vector<platform::FileRequest> fileRequests_;
};

}  // namespace testsupport
