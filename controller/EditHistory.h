// The steps of a session's value changes that Undo takes back and Redo makes
// again: what each parameter held before and after, where it came from and
// what counted as unchanged then. A step is a user's edit with everything it
// brought about (dependent settings, the parts of a value), a revert, values
// taken over, or a configuration loaded. The device is no part of it: a step
// changes the configuration only, and a read, which replaces the
// configuration, starts the history anew.
#pragma once

#include "definitions/ValueOrigin.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

class DataController;
class Parameter;

namespace controller {

// A parameter's value with its origin and its baseline (what the marks of changes measure from).
struct RecordedValue {
    ValueSnapshot value;
    ValueSource source = ValueSource::ModelDefault;
    std::optional<ValueBaseline> baseline;
    static RecordedValue of(const Parameter& parameter);
};

struct EditEntry {
    std::string name;
    RecordedValue before;
    RecordedValue after;
};

struct EditStep {
    // The parameter's caption as its page shows it, or what the step was ("Load plant.kvc").
    std::string caption;
    // The parameter whose control an undo or redo shows; empty: the page in view stays.
    std::string focus;
    // Still being typed: the next keystroke into the same parameter's edit joins it.
    bool open = false;
    std::vector<EditEntry> entries;
};

enum class Direction { Back, Forward };

class EditHistory {
public:
    static constexpr std::size_t kSteps = 100;

    // A new step; the steps undone before it cannot be redone any more. A step
    // into the parameter that the open step types into joins it (and closes it
    // unless it is typed too). A step that changed no value is none.
    void record(EditStep step);
    // The step being typed is whole (its edit was left).
    void close();
    void clear();

    const EditStep* nextUndo() const { return undo_.empty() ? nullptr : &undo_.back(); }
    const EditStep* nextRedo() const { return redo_.empty() ? nullptr : &redo_.back(); }
    // The step to take back (or make again); it moves to the other list.
    std::optional<EditStep> takeUndo();
    std::optional<EditStep> takeRedo();

    // While a step is taken back or made again, what it changes records nothing.
    bool replaying() const { return replaying_ > 0; }
    class Replay {
    public:
        explicit Replay(EditHistory& history) : history_(history) { ++history_.replaying_; }
        ~Replay() { --history_.replaying_; }
        Replay(const Replay&) = delete;
        Replay& operator=(const Replay&) = delete;

    private:
        EditHistory& history_;
    };

    // A caption for the step recorded while it lives ("Revert", a taken value's caption).
    class Caption {
    public:
        Caption(EditHistory& history, std::string caption, std::string focus = {});
        ~Caption();
        Caption(const Caption&) = delete;
        Caption& operator=(const Caption&) = delete;

    private:
        EditHistory& history_;
        std::optional<EditStep> saved_;
    };

private:
    friend class EditRecorder;
    std::deque<EditStep> undo_;
    std::vector<EditStep> redo_;
    int replaying_ = 0;
    // Set by a Caption: its caption and focus (entries unused).
    std::optional<EditStep> naming_;
};

// Records one step of everything that changes in the controller's values
// while it lives. `chosen` is the parameter the user edited (its caption names
// the step); `typing` leaves the step open for the next keystroke.
class EditRecorder {
public:
    EditRecorder(DataController& controller, std::string caption = {}, const Parameter* chosen = nullptr,
                 bool typing = false);
    ~EditRecorder();
    EditRecorder(const EditRecorder&) = delete;
    EditRecorder& operator=(const EditRecorder&) = delete;

    // The records and what they held when the recorder was made, in the same order.
    const std::vector<Parameter*>& parameters() const { return parameters_; }
    const std::vector<RecordedValue>& before() const { return before_; }

private:
    DataController& controller_;
    std::string caption_;
    std::string chosen_;
    bool typing_ = false;
    std::vector<Parameter*> parameters_;
    std::vector<RecordedValue> before_;
};

// The value an entry gives its parameter going that way.
const RecordedValue& targetOf(const EditEntry& entry, Direction direction);
// After the value was set: the origin and baseline the step had there, where
// nothing since replaced what the step left (a read, a load). A baseline
// replaced since stays, and the value is the user's unless it is back at it.
void settleOrigin(Parameter& parameter, const EditEntry& entry, Direction direction);

}  // namespace controller
