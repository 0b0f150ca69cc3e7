// TabView: one page of the main window's page control, showing the parameters
// of one menu as editing controls in group boxes that flow over the page.
//
// Binding contract with the editing rules and the tests: every control that
// shows a parameter has the parameter's name as objectName and as its "hint"
// property; a radio button carries its choice index as the "tag" property, a
// linearization edit its parameter's position; command buttons have fixed
// objectNames ("btnRefresh", "btnClearTOTAL", ...).
//
// The page is the face its collaborators share, each owning its own state:
//   PageFrame     the title, command bars, empty-page note and the boxes' panel
//   PageBuilder   what the page shows for the values (generic and special pages)
//   EditingRules  what a user's edit brings about (limits, dependent settings)
//   PageCommands  the command buttons' device operations
//   PageMarks     the marks of values not read or changed, tooltips, spoken text
// The page itself binds controls to their parameters, routes keys and focus
// to the rules and keeps built controls in step with the values (TabviewValues.cpp).
#pragma once

#include "controller/SessionMode.h"
#include "pages/LayoutValues.h"
#include "pages/PageHooks.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DataController;
class Parameter;
struct ValueSnapshot;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QTimeEdit;
class EditingRules;
class PageBuilder;
class PageCommands;
class PageFrame;
class PageMarks;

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

    // ---- What the page is --------------------------------------------------------
    const std::string& caption() const { return caption_; }
    int menuNumber() const { return menuNumber_; }
    DataController* controller() const { return controller_; }
    // The session the page was built for.
    SessionMode sessionMode() const { return sessionMode_; }
    QScrollArea* scrollArea() const;
    QWidget* flowPanel() const;
    // The boxes of the current build.
    const std::vector<QGroupBox*>& boxes() const;

    // The window's flags and callbacks. The runtime refresh link is the one the page was constructed with
    // unless the window hands another over.
    const PageHooks& hooks() const { return hooks_; }
    void setHooks(PageHooks hooks) { hooks_ = std::move(hooks); }

    // ---- What the last build and the edits since decided ---------------------------
    // The layout values as the page last saw them.
    const LayoutValues& layoutValues() const;
    QTimeEdit* timePicker() const;
    QDateEdit* datePicker() const;
    double maxFrequency() const;
    int clearButtonCount() const;
    bool deviceButtonsAdded() const;
    // The logger's and device's time is the one in the picker, not the clock's.
    bool usesPickedTime() const;
    bool model618() const { return model618_; }

    // Destroys the boxes and builds the content again for the current values.
    void RebuildPage();
    // Controls up to date with their parameters, or a rebuild when the values
    // that decided the layout changed.
    void UpdatePageValues();
    // Notes computed anew and shown in the note labels.
    void UpdatePulseInfo();
    // Marks the controls of values not read from the device, once the running
    // handler is over; ShowNotReadMarks does it at once.
    void ScheduleNotReadMarks();
    void ShowNotReadMarks();
    // How many values of the page's menu were not read, as last marked.
    int notReadCount() const;
    // Marks the controls whose values differ from what the last read or load
    // gave, and brings every control's tooltip and spoken description up to
    // date; ShowNotReadMarks runs it.
    void ShowChangedMarks();
    int changedCount() const;
    // Puts the values back as the last read or load left them, with what a
    // user's edit brings about: the page's rules, dependent settings, marks.
    void RevertValues(const std::vector<Parameter*>& parameters);
    // Gives the parameters, with the parts of their values, the values `valueOf`
    // has for them (none: left as they are) as a user's edit would: rules,
    // dependent settings, marks. Each is the user's then, to be written.
    void TakeValues(const std::vector<Parameter*>& parameters,
                    const std::function<const ValueSnapshot*(const Parameter&)>& valueOf);
    // Undo and Redo: the values set as an edit sets them (rules, dependent settings, marks),
    // then each parameter's origin settled by `settle`.
    void ReplayValues(const std::vector<Parameter*>& parameters, const std::function<void(Parameter&)>& setValue,
                      const std::function<void(Parameter&)>& settle);

    // ---- Handlers the controls are bound to ------------------------------------------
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

    // ---- Binding helpers ---------------------------------------------------------------
    static QString hintOf(const QObject* control);
    static int tagOf(const QObject* control);
    // The parameter a control is bound to, or null.
    Parameter* parameterOf(const QObject* control) const;
    // How many times the content was built; a handler that sees it change knows its control is gone.
    int buildCount() const { return buildCount_; }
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
    void buildContent();

    std::string caption_;
    int menuNumber_ = 0;
    DataController* controller_ = nullptr;
    SessionMode sessionMode_ = SessionMode::smNone;
    PageHooks hooks_;
    // The model was 618 when the page was first built: an analogue range end shows its sign then.
    bool model618_ = false;
    int buildCount_ = 0;
    QStackedWidget* pageControl_ = nullptr;

    // In the order they are made: each may use those before it.
    std::unique_ptr<PageFrame> frame_;
    std::unique_ptr<PageBuilder> builder_;
    std::unique_ptr<PageCommands> commands_;
    std::unique_ptr<EditingRules> rules_;
    std::unique_ptr<PageMarks> marks_;
};
