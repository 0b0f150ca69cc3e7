/*
 * Records undo and redo steps. EditRecorder snapshots every parameter when made and compares them
 * when destroyed, then hands one step to EditHistory::record. record merges an open typed step
 * into the previous one, keeps at most kSteps undo steps and empties redo on each new step.
 * Caption lends a caption and focus to steps recorded while it lives, Replay suppresses recording
 * during undo and redo, and settleOrigin restores a parameter's origin after a step is applied.
 */
#include "controller/EditHistory.h"

#include "controller/Datacontrollerclass.h"
#include "controller/ParameterRoles.h"

#include <algorithm>
#include <utility>

namespace controller {
namespace {

bool sameBaseline(const std::optional<ValueBaseline>& a, const std::optional<ValueBaseline>& b)
{
    // Two empty baselines match; an empty one never matches a present one.
    if (a.has_value() != b.has_value()) return false;
    return !a.has_value() || (a->value == b->value && a->source == b->source);
}

bool same(const RecordedValue& a, const RecordedValue& b)
{
    return a.value == b.value && a.source == b.source && sameBaseline(a.baseline, b.baseline);
}

bool changesValue(const EditStep& step)
{
    // Only values count here; a step that moved just an origin or baseline counts as no change.
    return std::any_of(step.entries.begin(), step.entries.end(),
                       [](const EditEntry& entry) { return !(entry.before.value == entry.after.value); });
}

// The later step's changes on top of the earlier one's: each parameter keeps
// what it held before the first, and holds what it held after the last.
void join(EditStep& earlier, EditStep later)
{
    // Entries match by name. Earlier A:1→2 joined with later A:2→3, B:5→6 gives A:1→3, B:5→6.
    for (EditEntry& entry : later.entries) {
        const auto known = std::find_if(earlier.entries.begin(), earlier.entries.end(),
                                        [&entry](const EditEntry& e) { return e.name == entry.name; });
        if (known != earlier.entries.end()) known->after = std::move(entry.after);
        else earlier.entries.push_back(std::move(entry));
    }
    // Drops entries back where they began, such as A:1→2 then 2→1.
    std::erase_if(earlier.entries, [](const EditEntry& entry) { return same(entry.before, entry.after); });
    earlier.open = later.open;
}

bool isSetting(const Parameter& parameter)
{
    // Parameters with access 0 or a clock part are never recorded.
    return parameter.getAccess() != 0 && rolesOf(parameter).clock == ClockPart::None;
}

}  // namespace

RecordedValue RecordedValue::of(const Parameter& parameter)
{
    return RecordedValue{parameter.snapshot(), parameter.origin.source, parameter.origin.baseline};
}

void EditHistory::record(EditStep step)
{
    if (replaying()) return;
    // Joins only when the last step is still open and both name the same non-empty focus.
    if (!undo_.empty() && undo_.back().open && !step.focus.empty() && undo_.back().focus == step.focus) {
        join(undo_.back(), std::move(step));
        // Typed back to what it was: nothing is left to undo of it.
        if (!changesValue(undo_.back())) undo_.pop_back();
        redo_.clear();
        return;
    }
    // Any other step closes the open one before it is considered.
    close();
    if (!changesValue(step)) return;
    redo_.clear();
    undo_.push_back(std::move(step));
    while (undo_.size() > kSteps) undo_.pop_front();
}

void EditHistory::close()
{
    if (!undo_.empty()) undo_.back().open = false;
}

void EditHistory::clear()
{
    undo_.clear();
    redo_.clear();
}

std::optional<EditStep> EditHistory::takeUndo()
{
    // Closes first so the next keystroke cannot join the step just taken back.
    close();
    if (undo_.empty()) return std::nullopt;
    EditStep step = std::move(undo_.back());
    undo_.pop_back();
    redo_.push_back(step);
    return step;
}

std::optional<EditStep> EditHistory::takeRedo()
{
    if (redo_.empty()) return std::nullopt;
    EditStep step = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(step);
    return step;
}

EditHistory::Caption::Caption(EditHistory& history, std::string caption, std::string focus)
    : history_(history), saved_(std::move(history.naming_))
{
    EditStep naming;
    naming.caption = std::move(caption);
    naming.focus = std::move(focus);
    history_.naming_ = std::move(naming);
}

EditHistory::Caption::~Caption() { history_.naming_ = std::move(saved_); }

EditRecorder::EditRecorder(DataController& controller, std::string caption, const Parameter* chosen, bool typing)
    : controller_(controller), caption_(std::move(caption)), typing_(typing), parameters_(controller.parameters)
{
    if (chosen != nullptr) chosen_ = chosen->name;
    before_.reserve(parameters_.size());
    // before_ is index-aligned with parameters_; the destructor relies on this order.
    for (const Parameter* parameter : parameters_) before_.push_back(RecordedValue::of(*parameter));
}

EditRecorder::~EditRecorder()
{
    EditHistory& history = controller_.history();
    // A model set up anew under the change has other records: there is nothing to take back to.
    if (controller_.parameters != parameters_) {
        history.clear();
        return;
    }
    EditStep step;
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        // What the device keeps of itself is no step: a display refreshed, its clock set (written at once).
        if (!isSetting(*parameters_[i])) continue;
        RecordedValue after = RecordedValue::of(*parameters_[i]);
        if (!same(before_[i], after)) step.entries.push_back({parameters_[i]->name, before_[i], std::move(after)});
    }
    const auto firstChanged = std::find_if(step.entries.begin(), step.entries.end(), [](const EditEntry& entry) {
        return !(entry.before.value == entry.after.value);
    });
    const std::string firstName = firstChanged != step.entries.end() ? firstChanged->name : std::string();
    // Focus order: the edited parameter, then the Caption's focus, then the first parameter whose
    // value changed.
    step.focus = !chosen_.empty() ? chosen_ : history.naming_ ? history.naming_->focus : firstName;
    if (!caption_.empty()) {
        step.caption = caption_;
        // A step the program names (a load) shows no control of its own.
        step.focus = chosen_;
    } else if (history.naming_ && !history.naming_->caption.empty()) {
        step.caption = history.naming_->caption;
    } else if (const Parameter* named = controller_.FindParameter(step.focus)) {
        step.caption = named->text;
    }
    step.open = typing_;
    history.record(std::move(step));
}

const RecordedValue& targetOf(const EditEntry& entry, Direction direction)
{
    return direction == Direction::Back ? entry.before : entry.after;
}

void settleOrigin(Parameter& parameter, const EditEntry& entry, Direction direction)
{
    // left is what the step leaves in this direction: after when going back, before when going
    // forward.
    const RecordedValue& left = direction == Direction::Back ? entry.after : entry.before;
    const RecordedValue& target = targetOf(entry, direction);
    // The baseline is untouched since the step, so the step's own origin and baseline are
    // restored.
    if (sameBaseline(parameter.origin.baseline, left.baseline)) {
        parameter.origin.baseline = target.baseline;
        parameter.origin.source = target.source;
        return;
    }
    const auto& baseline = parameter.origin.baseline;
    // A baseline replaced since stays; the value counts as Typed unless it equals that baseline.
    parameter.origin.source = baseline && baseline->value == parameter.snapshot() ? baseline->source
                                                                                    : ValueSource::Typed;
}

}  // namespace controller
