// TabView: one page of the main window's page control, showing the parameters
// of one menu as editing controls in group boxes that flow over the page.
//
// Binding contract with the editing rules and the tests: every control that
// shows a parameter has the parameter's name as objectName and as its "hint"
// property; a radio button carries its choice index as the "tag" property, a
// linearization edit its parameter's position; command buttons have fixed
// objectNames ("btnRefresh", "btnClearTOTAL", ...).
//
// Sources by concern: Tabviewclass.cpp (construction, rebuilding, shared
// helpers), TabviewGeneric.cpp (the generic builder and its control kinds),
// TabviewSpecial.cpp (device, data-logging and linearization pages, command
// buttons), TabviewValues.cpp (bringing controls and notes up to date),
// TabviewRules.cpp (the handlers the controls are bound to) and
// TabviewKeys.cpp (focus-out and key events routed to the handlers) and
// NotReadMarks.cpp (the marks of values not read from the device),
// ChangedMarks.cpp (the marks of changed values, tooltips, reverting).
#pragma once

#include "controller/SessionMode.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class DataController;
class Parameter;
struct ValueSnapshot;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimeEdit;
class FlowLayout;

class TabView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHalfWidth = 370;
    static constexpr int kBoxGap = 6;
    // Two half boxes side by side end where a full one ends.
    static constexpr int kFullWidth = 2 * kHalfWidth + kBoxGap;

    // The two flags are accepted for the callers' sake; they do not change the page.
    TabView(QWidget* owner, QStackedWidget* pageControl, DataController* controller, bool firstPage, bool deviceInfo,
            int menuNumber, bool* refreshLink = nullptr);
    ~TabView() override;

    // Destroys the boxes and builds the content again for the current values.
    void RebuildPage();
    // Controls up to date with their parameters, or a rebuild when the values
    // that decided the layout changed.
    void UpdatePageValues();
    // Notes computed anew and shown in the note labels.
    void UpdatePulseInfo();
    // Marks the controls of values not read from the device, once the running
    // handler is over (NotReadMarks.cpp); ShowNotReadMarks does it at once.
    void ScheduleNotReadMarks();
    void ShowNotReadMarks();
    // How many values of the page's menu were not read, as last marked.
    int notReadCount() const { return notReadCount_; }
    // Marks the controls whose values differ from what the last read or load
    // gave, and brings every control's tooltip and spoken description up to
    // date (ChangedMarks.cpp); ShowNotReadMarks runs it.
    void ShowChangedMarks();
    int changedCount() const { return changedCount_; }
    // Puts the values back as the last read or load left them, with what a
    // user's edit brings about: the page's rules, dependent settings, marks.
    void RevertValues(const std::vector<Parameter*>& parameters);
    // Gives the parameters, with the parts of their values, the values `valueOf`
    // has for them (none: left as they are) as a user's edit would: rules,
    // dependent settings, marks. Each is the user's then, to be written.
    void TakeValues(const std::vector<Parameter*>& parameters,
                    const std::function<const ValueSnapshot*(const Parameter&)>& valueOf);

    // ---- Handlers the controls are bound to (TabviewRules.cpp, TabviewKeys.cpp) --
    void ControlValueChanged(QObject* sender);
    void ControlExit(QObject* sender);
    // A key handler may replace the typed character; 0 drops it.
    void NumberKeyPress(QObject* sender, char16_t& key);
    void TextKeyPress(char16_t& key);
    void PulseWidthKeyPress();
    void PageButtonClick(QObject* sender);
    // Runs the exit rules on the page's edit that has the focus, as if the user
    // had left it: a write, a save or a page change must not skip the limits.
    void CommitFocusedEdit();
    // The same for whichever page holds `focused` (nothing when none does).
    static void CommitEditOf(QWidget* focused);

    // ---- Binding helpers -------------------------------------------------------
    static QString hintOf(const QObject* control);
    static int tagOf(const QObject* control);
    // The parameter a control is bound to, or null.
    Parameter* parameterOf(const QObject* control) const;
    // How many times the content was built; a handler that sees it change knows its control is gone.
    int buildCount() const { return buildCount_; }

    // ---- Page state ------------------------------------------------------------
    std::string caption;
    int menuNumber = 0;
    DataController* controller = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* flowPanel = nullptr;
    QLabel* titleLabel = nullptr;
    // The line an empty page shows instead of settings; hidden while there are any.
    QLabel* emptyNote = nullptr;
    // Command buttons that outlive a rebuild sit here, beside the title.
    QWidget* commandBar = nullptr;
    QWidget* lineControlBar = nullptr;
    std::vector<QGroupBox*> boxes;
    SessionMode sessionMode = SessionMode::smNone;

    int autoKFactorUnit = 0;
    int kFactorFlowmeter = 0;
    int pulseMode = 0;
    int pulseWidth = 0;
    int analogOutput = 0;
    int showAccTotalAB = 0;
    int displayTotals = 0;
    int printAutoPrint = 0;
    int printDelivery = 0;
    bool hasPulseFreq = false;
    int clearButtonCount = 0;
    bool deviceButtonsAdded = false;

    bool* changedFlag = nullptr;
    bool* busyFlag = nullptr;
    bool* refreshFlag = nullptr;
    // The window's side of the busy guard: disables or enables its work area
    // and commands; and its identification area brought up to date. Either may be empty.
    std::function<void(bool enabled)> workAreaEnabler;
    std::function<void()> updateIdentification;
    // The window's Read after its question (empty: the page reads by itself); this page may be rebuilt by it.
    std::function<void()> readDevice;
    // A note in the identification area's unit status while the device cannot answer (it is resetting).
    // The identification area's Status field is narrow: a short status, with the whole sentence for the pointer's
    // tip and the screen reader.
    std::function<void(const std::string& status, const std::string& explanation)> unitStatusNote;

    QTimeEdit* timePicker = nullptr;
    QDateEdit* datePicker = nullptr;
    double maxFrequency = 0.0;
    bool useTimePicker = false;
    bool model618 = false;

    // Property names of the binding contract.
    static constexpr const char* kHint = "hint";
    static constexpr const char* kTag = "tag";
    // The text the page itself last rendered into an edit from the parameter's value.
    static constexpr const char* kShownText = "shownText";
    // A control whose value was not read from the device, and one that shows
    // the identity the device gave instead of its parameter's value.
    static constexpr const char* kNotRead = "notRead";
    static constexpr const char* kFromIdentity = "fromIdentity";
    // A control whose value differs from what the last read or load gave.
    static constexpr const char* kChanged = "changed";

    // Set on an edit once the user changed its text, cleared whenever the page
    // renders the value into it: only an edit the user typed into is read back
    // when it is left.
    static constexpr const char* kTyped = "typed";

signals:
    void notReadCountChanged(int count);
    void changedCountChanged(int count);
    // A limit changed what the user typed, in words for the status line.
    void limitApplied(const QString& note);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction and rebuilding (Tabviewclass.cpp).
    void buildContent();
    void addCommandButtons();
    std::vector<Parameter*> parametersInPositionOrder() const;
    std::int64_t valueOf(const std::string& name) const;
    bool hasParameter(const std::string& name) const;
    QGroupBox* addBox(const Parameter& parameter, bool fullWidth);
    QPushButton* addCommandButton(QWidget* parent, const char* name, const char* caption, const char* picture = nullptr);
    void bind(QWidget* control, const std::string& name);
    // An edit or picker that is not the only control of its box gets no name
    // from the box's title: it carries its parameter's caption itself.
    static void nameForScreenReaders(QWidget* control, const std::string& caption);
    // Every control bound to a parameter tells a screen reader what it takes (ScreenReaderText.cpp).
    void describeControls();

    // Generic builder (TabviewGeneric.cpp).
    void buildGenericPage();
    void readLayoutValues();
    bool leftOff(const Parameter& parameter) const { return whyLeftOff(parameter).has_value(); }
    // Why the page leaves the parameter off: no value when it is shown; else the settings that would
    // show it, all together ("K-factor mode is Dual"), none when it is shown inside another control.
    std::optional<std::vector<std::string>> whyLeftOff(const Parameter& parameter) const;
    // "Caption is Choice" of a parameter and one of its values, as the user sees them; "" without the parameter.
    std::string settingIs(const std::string& name, int value, bool is = true) const;
    // A page left with nothing to show says in one line what would fill it.
    void showEmptyNote();
    void placeEditable(Parameter& parameter, bool withPulseBox);
    void addReadOnlyDisplay(Parameter& parameter);
    void addChoiceSet(QGroupBox* box, Parameter& parameter, bool keepWidth);
    void addTextEdit(QGroupBox* box, Parameter& parameter);
    QLineEdit* addNumberEdit(QWidget* box, Parameter& parameter, bool withNote = true);
    void addPulseBox(Parameter& pulseWidthParameter);
    void addNoteLabel(QHBoxLayout* row, const Parameter& parameter);

    // Special builders (TabviewSpecial.cpp).
    void buildDevicePage();
    void buildDataloggingPage();
    void buildLinearizationPage();
    void addDisabledEdit(QGroupBox* box, const Parameter& parameter, const std::string& text);
    QTimeEdit* addTimePicker(QWidget* parent, const Parameter& parameter, bool withSeconds);
    QDateEdit* addDatePicker(QWidget* parent, const Parameter& parameter);
    void addClockRow(QGroupBox* box, const Parameter& parameter, bool time, const char* currentName,
                     const char* customName, bool logger);

public:
    // The text an edit shows for its parameter's value; also used when values are refreshed.
    std::string shownText(Parameter& parameter, bool linearization) const;
    // What a read-only display shows: the note, or the value when there is none.
    std::string displayText(Parameter& parameter) const;
    // Sets an edit's text as the page's own doing: no edit handler runs.
    static void showText(QLineEdit* edit, const std::string& text);
    // The edit's typed changes go to ControlValueChanged and its keys through the page's filter of `keys`.
    void bindTyping(QLineEdit* edit, const char* keys);
    // What the user may type into an edit: at most `maxLength` characters, digits only
    // when asked. Texts the program sets are never cut (QLineEdit's own limit would cut them).
    static void limitTyping(QLineEdit* edit, int maxLength, bool digitsOnly);

private:
    // Editing rules (EditingRules.cpp, DependentSettings.cpp).
    bool storeEdit(Parameter& parameter, QLineEdit* edit, const QString& text);
    void rejectNumber(Parameter& parameter, QLineEdit* edit, const QString& text);
    // False when the text was no number: it was put back and nothing stored.
    bool applyExitLimits(Parameter& parameter, QLineEdit* edit);
    void applyDependentSettings();
    // The parameter that keeps the sign of an analogue range end, when the model has a usable one.
    Parameter* signCompanion(const std::string& name) const;
    // The parameters with those that are part of their values on the page.
    std::vector<Parameter*> withValueParts(const std::vector<Parameter*>& parameters) const;
    // Sets the values under a user's edit; true when the page must be built anew.
    bool setValuesAsEdited(const std::vector<Parameter*>& parameters, const std::function<void(Parameter&)>& setValue);
    // The page shows the values just set.
    void showValuesSet(const std::vector<Parameter*>& parameters, bool rebuild);
    // A linearization edit, which has no exit rules, shows its stored value again once it is left.
    void settleLinearizationEdit(QLineEdit* edit);
    void setIfPresent(const std::string& name, std::int64_t value);
    void hideIfPresent(const std::string& name, bool hidden);

    // Page buttons (PageButtons.cpp).
    bool& busyState() { return busyFlag != nullptr ? *busyFlag : ownBusy_; }
    void runtimeRead(bool withIdentification);
    void clearTotal(const std::string& name);
    void clockButton(QObject* sender, bool time);
    void enterShelfMode();
    void lineCommand(int value);
    void restartDevice();
    void factoryReset();
    void writeClockValue(const Parameter& parameter);

    // The parameter a handler's sender chose, whatever value it leaves: a
    // choice clicked, or an edit the user typed into (NotReadMarks.cpp).
    Parameter* chosenBy(QObject* sender) const;
    bool notReadMarksPending_ = false;
    int notReadCount_ = 0;
    int changedCount_ = -1;
    bool ownBusy_ = false;
    QStackedWidget* pageControl_ = nullptr;
    FlowLayout* flowLayout_ = nullptr;
    QHBoxLayout* commandLayout_ = nullptr;
    QHBoxLayout* lineLayout_ = nullptr;
    int buildCount_ = 0;
};
