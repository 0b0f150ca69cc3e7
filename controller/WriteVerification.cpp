#include "controller/WriteVerification.h"

#include "controller/Datacontrollerclass.h"
#include "modbus/Modthread.h"

#include <algorithm>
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
            const bool acknowledged = result == modbus::TransactionOk;
            note(parameter, acknowledged);
            // A linearization point goes out as a pair: its factor was sent with it.
            const std::string factor = DataController::PairedFactorName(parameter.getName());
            if (const Parameter* paired = factor.empty() ? nullptr : controller_.FindParameter(factor))
                note(*paired, acknowledged);
        };
    }
    ~SentRecorder() { controller_.parameterSent = previous_; }
    SentRecorder(const SentRecorder&) = delete;
    SentRecorder& operator=(const SentRecorder&) = delete;

    // Copies as they were sent and acknowledged, in the order they went out.
    const std::vector<Parameter>& sent() const { return sent_; }
    // Copies of those sent that the device did not acknowledge, in the order they went out.
    const std::vector<Parameter>& refused() const { return refused_; }

private:
    void note(const Parameter& parameter, bool acknowledged)
    {
        const std::string& name = parameter.getName();
        const auto same = [&name](const Parameter& p) { return p.getName() == name; };
        // What counts is the last try: a unit sent first and again in its menu.
        if (acknowledged) {
            std::erase_if(refused_, same);
            if (seen_.emplace(name, sent_.size()).second) sent_.push_back(parameter);
            else sent_[seen_[name]] = parameter;
        } else if (std::none_of(refused_.begin(), refused_.end(), same)) {
            refused_.push_back(parameter);
        }
    }

    DataController& controller_;
    std::function<void(const Parameter&, int)> previous_;
    std::vector<Parameter> sent_;
    std::map<std::string, std::size_t> seen_;
    std::vector<Parameter> refused_;
};

// A written parameter as a line of the result: menu, caption, name and the value written.
configdiff::Difference differenceOf(const DataController& controller, const Parameter& written)
{
    configdiff::Difference difference;
    const auto menu = controller.device.menuTitles.find(written.getMenu());
    if (menu != controller.device.menuTitles.end()) difference.menu = menu->second;
    difference.caption = written.getText();
    difference.name = written.getName();
    difference.thisValue = configdiff::shownValue(written);
    return difference;
}

// Names each parameter the device did not acknowledge beside what it holds now;
// the value meant is kept wherever the device holds another or could not be read.
void nameNotWritten(const DataController& controller, const std::vector<Parameter>& refused, bool readBack,
                    Outcome& outcome)
{
    for (const Parameter& meant : refused) {
        const Parameter* now = controller.FindParameter(meant.getName());
        const bool known = readBack && now != nullptr && !controller.IsNotRead(*now);
        configdiff::Difference difference = differenceOf(controller, meant);
        if (known) difference.otherValue = configdiff::shownValue(*now);
        else difference.side = configdiff::Difference::Side::ThisOnly;
        outcome.notWritten.push_back(difference);
        if (now != nullptr && !(known && configdiff::sameValue(meant, *now)))
            outcome.meantKept.push_back(meant.getName());
    }
}

}  // namespace

Outcome writeAndReadBack(DataController& controller, const std::vector<int>& menus, bool showProgress)
{
    Outcome outcome;
    // The notes go with the copies, so a written value reads as its page showed it.
    controller.ComputeNotes();
    std::vector<Parameter> sent;
    std::vector<Parameter> refused;
    {
        SentRecorder recorder(controller);
        outcome.started = controller.WriteConfiguration(outcome.writeMessage, menus, showProgress);
        sent = recorder.sent();
        refused = recorder.refused();
    }
    if (!outcome.started) return outcome;
    outcome.written = sent.size();
    // The values as they were meant, before a read-back replaces them.
    for (const Parameter* parameter : controller.parameters)
        outcome.meant.emplace(parameter->getName(), parameter->snapshot());
    if (controller.ProgressDialog()) outcome.writeResult = controller.ProgressDialog()->TitleText();
    // The user stopped the write: a read-back would put the device's values over the edits that were not sent.
    if (controller.ProgressDialog() && controller.ProgressDialog()->CancelRequested()) {
        outcome.readMessage = "Not read back: the write was cancelled.";
        return outcome;
    }
    outcome.readBack = true;
    if (!controller.ReadConfiguration(outcome.readMessage, menus, showProgress)) {
        if (outcome.readMessage.empty()) outcome.readMessage = "The values could not be read back.";
        nameNotWritten(controller, refused, false, outcome);
        return outcome;
    }
    controller.ComputeNotes();
    nameNotWritten(controller, refused, true, outcome);
    for (const Parameter& written : sent) {
        const Parameter* readBack = controller.FindParameter(written.getName());
        if (readBack == nullptr || configdiff::sameValue(written, *readBack)) continue;
        configdiff::Difference difference = differenceOf(controller, written);
        difference.otherValue = configdiff::shownValue(*readBack);
        outcome.differences.push_back(difference);
    }
    return outcome;
}

std::string notWrittenText(const Outcome& outcome)
{
    std::string text;
    for (const configdiff::Difference& d : outcome.notWritten) {
        if (!text.empty()) text.append("\r\n");
        text.append(d.caption).append(" (").append(d.name).append("): not written, ");
        if (d.side == configdiff::Difference::Side::ThisOnly)
            text.append("the value the device holds could not be read");
        else
            text.append("the device still holds ").append(d.otherValue);
    }
    return text;
}

std::string readBackText(const Outcome& outcome)
{
    if (outcome.differences.empty()) {
        if (!outcome.readMessage.empty()) return "The values could not all be read back: " + outcome.readMessage;
        if (!outcome.notWritten.empty()) return "The values the device took read back as written.";
        return "The device holds every value written.";
    }
    std::string text = "The device does not hold every value written:";
    for (const configdiff::Difference& d : outcome.differences)
        text += "\r\n" + d.caption + " (" + d.name + "): written " + d.thisValue + ", read back " + d.otherValue;
    return text;
}

std::string countText(const Outcome& outcome)
{
    const auto values = [](std::size_t count) { return std::to_string(count) + (count == 1 ? " value" : " values"); };
    std::string text = "Wrote " + values(outcome.written);
    if (const std::size_t refused = outcome.notWritten.size(); refused > 0)
        text += "; " + std::to_string(refused) + (refused == 1 ? " was" : " were") + " not written";
    if (const std::size_t otherwise = outcome.differences.size(); otherwise > 0)
        text += "; " + std::to_string(otherwise) + " read back otherwise";
    return text + ".";
}

std::string resultText(const Outcome& outcome)
{
    if (outcome.verified()) return {};
    // The write's own failure names its error log; the count says what came of it all.
    std::string text;
    const std::string failedWrite = "There were write errors.\r\n";
    if (outcome.writeResult.rfind(failedWrite, 0) == 0) text = outcome.writeResult.substr(failedWrite.size()) + "\r\n";
    if (!outcome.differences.empty()) text += "The device does not hold every value written.\r\n";
    else if (!outcome.readMessage.empty()) text += "The values could not all be read back.\r\n";
    return text + countText(outcome);
}

}  // namespace verify
