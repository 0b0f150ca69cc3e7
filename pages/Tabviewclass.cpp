// Construction and rebuilding of a page, the binding helpers, and the page's
// face of its collaborators.
#include "pages/Tabviewclass.h"

#include "controller/Datacontrollerclass.h"
#include "pages/EditingRules.h"
#include "pages/PageBuilder.h"
#include "pages/PageCommands.h"
#include "pages/PageFrame.h"
#include "pages/PageMarks.h"

#include <QLineEdit>
#include <QStackedWidget>

// The page joins the page control first. It then takes its caption from the device's menu titles
// (empty when the menu number has none), makes its collaborators and builds its content once;
// command buttons are added only in a device session.
TabView::TabView(QWidget* owner, QStackedWidget* pageControl, DataController* controller, bool /*firstPage*/,
                 bool /*deviceInfo*/, int menuNumber, bool* refreshLink)
    : QWidget(owner), menuNumber_(menuNumber), controller_(controller), pageControl_(pageControl)
{
    hooks_.refresh = refreshLink;
    if (pageControl_ != nullptr) pageControl_->addWidget(this);
    const auto& titles = controller_->device.menuTitles;
    const auto title = titles.find(menuNumber_);
    caption_ = title != titles.end() ? title->second : std::string();
    setObjectName(QStringLiteral("page%1").arg(menuNumber_));
    setProperty(kTag, menuNumber_);
    setAutoFillBackground(true);

    // Each collaborator takes references to those made before it, so this order must hold.
    frame_ = std::make_unique<PageFrame>(*this, caption_);
    builder_ = std::make_unique<PageBuilder>(*this, *frame_, *controller_);
    commands_ = std::make_unique<PageCommands>(*this, *controller_, *builder_);
    rules_ = std::make_unique<EditingRules>(*this, *controller_, *commands_);
    marks_ = std::make_unique<PageMarks>(*this, *frame_, *controller_);

    sessionMode_ = controller_->GetSessionMode();
    buildContent();
    if (sessionMode_ == SessionMode::smDevice) builder_->addCommandButtons();
    // Set after the first build, so model618_ is still false during it; shownText also checks the
    // controller's current model code.
    model618_ = controller_->device.modelCode == 618;
}

TabView::~TabView() = default;

void TabView::buildContent()
{
    // Counted before building, so a handler holding the earlier count, as UpdatePageValues does,
    // sees that its controls are gone.
    ++buildCount_;
    builder_->build();
    rules_->pageBuilt(builder_->layout());
    // Each build of the logger's page starts from the clock's time.
    if (caption_ == "Datalogging") commands_->usePickedTime(false);
    marks_->describeControls();
    // Only scheduled: a build can run inside a control's handler, and the marks wait until that
    // handler is over.
    ScheduleNotReadMarks();
}

void TabView::RebuildPage()
{
    // The page may be the one shown, or one behind it: painting is held back
    // instead of hiding it, so a page behind the shown one never comes up.
    setUpdatesEnabled(false);
    // The old boxes are removed before the build, so boxes() then lists only the new build's
    // boxes.
    frame_->removeBoxes();
    buildContent();
    setUpdatesEnabled(true);
}

// ---- What the page is and what its build decided -------------------------------------

QScrollArea* TabView::scrollArea() const { return frame_->scrollArea(); }
QWidget* TabView::flowPanel() const { return frame_->flowPanel(); }
const std::vector<QGroupBox*>& TabView::boxes() const { return frame_->boxes(); }
const LayoutValues& TabView::layoutValues() const { return rules_->seen(); }
QTimeEdit* TabView::timePicker() const { return builder_->timePicker(); }
QDateEdit* TabView::datePicker() const { return builder_->datePicker(); }
double TabView::maxFrequency() const { return builder_->maxFrequency(); }
int TabView::clearButtonCount() const { return builder_->clearButtonCount(); }
bool TabView::deviceButtonsAdded() const { return builder_->deviceButtonsAdded(); }
bool TabView::usesPickedTime() const { return commands_->usesPickedTime(); }

// ---- Marks ------------------------------------------------------------------------------

void TabView::ScheduleNotReadMarks() { marks_->scheduleNotRead(); }
void TabView::ShowNotReadMarks() { marks_->showNotRead(); }
int TabView::notReadCount() const { return marks_->notReadCount(); }
void TabView::ShowChangedMarks() { marks_->showChanged(); }
int TabView::changedCount() const { return marks_->changedCount(); }

// ---- Edits and commands -----------------------------------------------------------------

void TabView::RevertValues(const std::vector<Parameter*>& parameters) { rules_->revertValues(parameters); }

void TabView::TakeValues(const std::vector<Parameter*>& parameters,
                         const std::function<const ValueSnapshot*(const Parameter&)>& valueOf)
{
    rules_->takeValues(parameters, valueOf);
}

void TabView::ReplayValues(const std::vector<Parameter*>& parameters, const std::function<void(Parameter&)>& setValue,
                           const std::function<void(Parameter&)>& settle)
{
    rules_->replayValues(parameters, setValue, settle);
}

void TabView::ControlValueChanged(QObject* sender) { rules_->valueChanged(sender); }
void TabView::ControlExit(QObject* sender) { rules_->exit(sender); }
void TabView::PulseWidthKeyPress() { rules_->pulseWidthKeyPress(); }
void TabView::CommitFocusedEdit() { rules_->commitFocusedEdit(); }
void TabView::PageButtonClick(QObject* sender) { commands_->click(sender); }

void TabView::CommitEditOf(QWidget* focused)
{
    // Walks up from the focused widget to the nearest enclosing page and commits only there; a
    // null widget, or one outside every page, does nothing.
    for (QWidget* widget = focused; widget != nullptr; widget = widget->parentWidget()) {
        if (auto* page = qobject_cast<TabView*>(widget)) {
            page->CommitFocusedEdit();
            return;
        }
    }
}

// ---- Binding ------------------------------------------------------------------------------

QString TabView::hintOf(const QObject* control)
{
    // A null control, or one without the property, gives an empty hint, which parameterOf treats
    // as unbound.
    return control != nullptr ? control->property(kHint).toString() : QString();
}

int TabView::tagOf(const QObject* control)
{
    const QVariant tag = control != nullptr ? control->property(kTag) : QVariant();
    // -1 stands for a null control or a missing tag property.
    return tag.isValid() ? tag.toInt() : -1;
}

Parameter* TabView::parameterOf(const QObject* control) const
{
    const QString hint = hintOf(control);
    // An empty hint skips the lookup; a hint naming no parameter may still yield null from the
    // controller.
    return hint.isEmpty() ? nullptr : controller_->FindParameter(hint.toStdString());
}

void TabView::showText(QLineEdit* edit, const std::string& text)
{
    // Converted the way UpdatePageValues converts for its comparison, so an unchanged value later
    // compares equal and is not set again.
    const QString shown = QString::fromLocal8Bit(text);
    // Blocked so that handlers connected to the edit's signals do not take the program's text as
    // an edit.
    const QSignalBlocker blocker(edit);
    edit->setText(shown);
    // Cleared so that UpdatePageValues refreshes the edit again even while it has the focus, and
    // leaving it reads nothing back.
    edit->setProperty(kTyped, false);
}

void TabView::bindTyping(QLineEdit* edit, const char* keys)
{
    // textEdited comes only from the user's typing, not from setText, so only typing marks the
    // edit as typed before the rules hear of it.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
        edit->setProperty(kTyped, true);
        ControlValueChanged(edit);
    });
    edit->setProperty("keys", keys);
    // The page's eventFilter sees the edit's keys; the keys string travels with the edit as its
    // "keys" property.
    edit->installEventFilter(this);
}

void TabView::limitTyping(QLineEdit* edit, int maxLength, bool digitsOnly)
{
    // Only recorded as properties; QLineEdit's own maxLength stays untouched, so texts the program
    // sets are never cut.
    edit->setProperty("typedMaxLength", maxLength);
    edit->setProperty("digitsOnly", digitsOnly);
}
