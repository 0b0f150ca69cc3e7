/*
 * Stands in for the program's message handler during a test. It gives queued answers, check-box
 * ticks and file choices in order, and records every message and file request. It installs itself
 * on construction and restores the previous handler on destruction. One mutex guards the queues
 * and records, so calls may come from any thread.
 */
#include "support/ScriptedMessages.h"

namespace testsupport {

ScriptedMessages::ScriptedMessages() { previous_ = platform::installMessageHandler(this); }

ScriptedMessages::~ScriptedMessages() { platform::installMessageHandler(previous_); }

void ScriptedMessages::answerWith(std::vector<platform::MessageAnswer> answers)
{
    std::lock_guard lock(mutex_);
    // Replaces any answers still queued instead of adding to them.
    answers_.assign(answers.begin(), answers.end());
}

std::vector<platform::Message> ScriptedMessages::shown() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}

void ScriptedMessages::tickBoxes(std::vector<bool> ticked)
{
    std::lock_guard lock(mutex_);
    ticked_.assign(ticked.begin(), ticked.end());
}

platform::MessageAnswer ScriptedMessages::show(const platform::Message& message)
{
    std::lock_guard lock(mutex_);
    shown_.push_back(message);
    // A box takes a queued tick only if its text is non-empty and it has a target. A message with
    // both boxes uses two ticks, first then second.
    for (bool* checked : {message.checked, message.secondChecked}) {
        const bool shownBox = checked == message.checked ? !message.checkBoxText.empty()
                                                         : !message.secondCheckBoxText.empty();
        if (!shownBox || checked == nullptr || ticked_.empty()) continue;
        *checked = ticked_.front();
        ticked_.pop_front();
    }
    if (!answers_.empty()) {
        const auto answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    // With the queue empty, YesNo and YesNoCancel answer Yes; every other button set answers Ok.
    const bool yesDefault = message.buttons == platform::MessageButtons::YesNo ||
                            message.buttons == platform::MessageButtons::YesNoCancel;
    return yesDefault ? platform::MessageAnswer::Yes : platform::MessageAnswer::Ok;
}

void ScriptedMessages::chooseFiles(std::vector<std::string> paths)
{
    std::lock_guard lock(mutex_);
    files_.assign(paths.begin(), paths.end());
}

std::vector<platform::FileRequest> ScriptedMessages::fileRequests() const
{
    std::lock_guard lock(mutex_);
    return fileRequests_;
}

std::string ScriptedMessages::chooseFile(const platform::FileRequest& request)
{
    std::lock_guard lock(mutex_);
    fileRequests_.push_back(request);
    // An empty queue returns "", which cancels the dialog.
    if (files_.empty()) return {};
    std::string path = files_.front();
    files_.pop_front();
    return path;
}

}  // namespace testsupport
