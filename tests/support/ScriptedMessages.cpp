#include "support/ScriptedMessages.h"

namespace testsupport {

ScriptedMessages::ScriptedMessages() { previous_ = platform::installMessageHandler(this); }

ScriptedMessages::~ScriptedMessages() { platform::installMessageHandler(previous_); }

void ScriptedMessages::answerWith(std::vector<platform::MessageAnswer> answers)
{
    std::lock_guard lock(mutex_);
    answers_.assign(answers.begin(), answers.end());
}

std::vector<platform::Message> ScriptedMessages::shown() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}

platform::MessageAnswer ScriptedMessages::show(const platform::Message& message)
{
    std::lock_guard lock(mutex_);
    shown_.push_back(message);
    if (!answers_.empty()) {
        const auto answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    return message.buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::Yes
                                                              : platform::MessageAnswer::Ok;
}

}  // namespace testsupport
