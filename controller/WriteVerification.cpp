#include "controller/WriteVerification.h"

#include "controller/Datacontrollerclass.h"
#include "modbus/Modthread.h"

#include <map>

namespace verify {
namespace {

// Sets a listener for the life of the scope that also tells the one it replaces.
class SentRecorder {
public:
    explicit SentRecorder(DataController& controller) : controller_(controller), previous_(controller.parameterSent)
    {
        controller_.parameterSent = [this](const Parameter& parameter, int result) {
            if (previous_) previous_(parameter, result);
            if (result != modbus::TransactionOk) return;
            keep(parameter);
            // A linearization point goes out as a pair: its factor was sent with it.
            const std::string factor = DataController::PairedFactorName(parameter.getName());
            if (const Parameter* paired = factor.empty() ? nullptr : controller_.FindParameter(factor)) keep(*paired);
        };
    }
    ~SentRecorder() { controller_.parameterSent = previous_; }
    SentRecorder(const SentRecorder&) = delete;
    SentRecorder& operator=(const SentRecorder&) = delete;

    // Copies as they were sent, in the order they went out.
    const std::vector<Parameter>& sent() const { return sent_; }

private:
    void keep(const Parameter& parameter)
    {
        if (seen_.emplace(parameter.getName(), sent_.size()).second) sent_.push_back(parameter);
        else sent_[seen_[parameter.getName()]] = parameter;
    }

    DataController& controller_;
    std::function<void(const Parameter&, int)> previous_;
    std::vector<Parameter> sent_;
    std::map<std::string, std::size_t> seen_;
};

}  // namespace

Outcome writeAndReadBack(DataController& controller, const std::vector<int>& menus, bool showProgress)
{
    Outcome outcome;
    // The notes go with the copies, so a written value reads as its page showed it.
    controller.ComputeNotes();
    std::vector<Parameter> sent;
    {
        SentRecorder recorder(controller);
        outcome.started = controller.WriteConfiguration(outcome.writeMessage, menus, showProgress);
        sent = recorder.sent();
    }
    if (!outcome.started) return outcome;
    if (controller.progressDialog) outcome.writeResult = controller.progressDialog->TitleText();
    // The user stopped the write: a read-back would put the device's values over the edits that were not sent.
    if (controller.progressDialog && controller.progressDialog->CancelRequested()) {
        outcome.readMessage = "Not read back: the write was cancelled.";
        return outcome;
    }
    outcome.readBack = true;
    if (!controller.ReadConfiguration(outcome.readMessage, menus, showProgress)) {
        if (outcome.readMessage.empty()) outcome.readMessage = "The values could not be read back.";
        return outcome;
    }
    controller.ComputeNotes();
    for (const Parameter& written : sent) {
        const Parameter* readBack = controller.FindParameter(written.getName());
        if (readBack == nullptr || configdiff::sameValue(written, *readBack)) continue;
        configdiff::Difference difference;
        const auto menu = controller.device.menuTitles.find(written.getMenu());
        if (menu != controller.device.menuTitles.end()) difference.menu = menu->second;
        difference.caption = written.getText();
        difference.name = written.getName();
        difference.thisValue = configdiff::shownValue(written);
        difference.otherValue = configdiff::shownValue(*readBack);
        outcome.differences.push_back(difference);
    }
    return outcome;
}

std::string outcomeText(const Outcome& outcome)
{
    if (outcome.differences.empty()) {
        if (!outcome.readMessage.empty()) return "The values could not all be read back: " + outcome.readMessage;
        return "The device holds every value written.";
    }
    std::string text = "The device does not hold every value written:";
    for (const configdiff::Difference& d : outcome.differences)
        text += "\r\n" + d.caption + " (" + d.name + "): written " + d.thisValue + ", read back " + d.otherValue;
    return text;
}

}  // namespace verify
