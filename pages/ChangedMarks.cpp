// The marks of values changed since the last read or load: the box of such a
// value gets a marker before its caption and a bold caption (never colour
// alone), and the page counts them for its node in the tree. Each control's
// tooltip and spoken description say what the control is, what it takes and,
// where it applies, that its value was not read or was changed.
#include "pages/Tabviewclass.h"

#include "controller/ChangedValues.h"
#include "controller/Datacontrollerclass.h"
#include "controller/ParameterDescription.h"
#include "controller/ParameterRoles.h"
#include "controller/ValueOrigins.h"

#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QStringList>

#include <algorithm>

namespace {

const QString kMarker = QStringLiteral("\u25CF ");
constexpr const char* kCaption = "caption";
constexpr const char* kKindDescription = "kindDescription";

bool boundControl(const QWidget* control)
{
    const QString hint = TabView::hintOf(control);
    return !hint.isEmpty() && qobject_cast<const QGroupBox*>(control) == nullptr && control->objectName() == hint &&
           !control->property(TabView::kFromIdentity).toBool();
}

// One sentence after the other, each ended by a single full stop.
QString asSentences(const QStringList& pieces)
{
    QStringList sentences;
    for (QString piece : pieces) {
        piece = piece.trimmed();
        if (piece.isEmpty()) continue;
        if (!piece.endsWith('.')) piece += '.';
        sentences << piece;
    }
    return sentences.join(' ');
}

void markBox(QGroupBox* box, bool changed)
{
    if (box->property(TabView::kChanged).toBool() == changed) return;
    if (!box->property(kCaption).isValid()) box->setProperty(kCaption, box->title());
    const QString caption = box->property(kCaption).toString();
    box->setTitle(changed ? kMarker + caption : caption);
    if (changed) {
        // The caption alone is bold: what the box holds keeps its own weight.
        for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QFont plain = child->font();
            plain.setBold(false);
            child->setFont(plain);
        }
        QFont bold = box->font();
        bold.setBold(true);
        box->setFont(bold);
    } else {
        box->setFont(QFont());
    }
    box->setProperty(TabView::kChanged, changed);
}

}  // namespace

void TabView::ShowChangedMarks()
{
    const std::string defaultPath = controller->defaultConfigurationPath();
    for (QGroupBox* box : boxes) {
        bool boxChanged = false;
        for (QWidget* control : box->findChildren<QWidget*>()) {
            if (!boundControl(control)) continue;
            const Parameter* parameter = parameterOf(control);
            if (parameter == nullptr) continue;
            const bool changed = changes::isChanged(*parameter);
            boxChanged = boxChanged || changed;
            control->setProperty(kChanged, changed);

            QStringList parts;
            if (control->property(kNotRead).toBool()) parts << QString::fromLatin1(controller::kNotReadTip);
            if (changed)
                parts << QStringLiteral("Changed: the last read or load gave %1.")
                             .arg(QString::fromLocal8Bit(changes::baselineShown(*parameter)));
            const QString explanation = QString::fromLocal8Bit(description::explanation(*controller, *parameter, defaultPath));
            control->setToolTip((parts + QStringList{explanation}).join("\n\n"));

            // The kind describeControls gave comes first; the rest follows it, sentence by sentence.
            if (!control->property(kKindDescription).isValid())
                control->setProperty(kKindDescription, control->accessibleDescription());
            QStringList spoken;
            if (const QString kind = control->property(kKindDescription).toString(); !kind.isEmpty()) spoken << kind;
            spoken << parts << explanation.split('\n');
            control->setAccessibleDescription(asSentences(spoken));
        }
        markBox(box, boxChanged);
    }
    const auto count = static_cast<int>(changes::changedParameters(*controller, menuNumber).size());
    if (count != changedCount_) {
        changedCount_ = count;
        emit changedCountChanged(count);
    }
}

std::vector<Parameter*> TabView::withValueParts(const std::vector<Parameter*>& parameters) const
{
    // A value travels with those that are part of it on the page.
    std::vector<Parameter*> parts = parameters;
    for (const Parameter* parameter : parameters) {
        if (Parameter* sign = signCompanion(parameter->name)) parts.push_back(sign);
        if (parameter->name == "PULSEWIDTH")
            if (Parameter* frequency = controller->FindParameter("PULSEFREQ")) parts.push_back(frequency);
    }
    return parts;
}

bool TabView::setValuesAsEdited(const std::vector<Parameter*>& parameters,
                                const std::function<void(Parameter&)>& setValue)
{
    bool rebuild = false;
    const controller::ValueChangeScope userEdit(*controller, controller::ValueChangeScope::By::User);
    for (Parameter* parameter : parameters) {
        const std::int64_t before = parameter->value;
        setValue(*parameter);
        if (controller::rolesOf(*parameter).communicationMode && parameter->value != before) {
            controller->device.zuModeActive = parameter->value != 0;
            rebuild = true;
        }
    }
    applyDependentSettings();
    if (changedFlag != nullptr) *changedFlag = true;
    return rebuild;
}

void TabView::showValuesSet(const std::vector<Parameter*>& parameters, bool rebuild)
{
    const auto isSet = [&parameters](const Parameter* parameter) {
        return parameter != nullptr && std::find(parameters.begin(), parameters.end(), parameter) != parameters.end();
    };
    // A clock picker is shown anew only by a rebuild (the logger's daily times).
    for (QGroupBox* box : boxes)
        for (QDateTimeEdit* picker : box->findChildren<QDateTimeEdit*>())
            if (isSet(parameterOf(picker))) rebuild = true;
    if (rebuild) {
        RebuildPage();
    } else {
        // An edit being typed into shows the value set, not what was typed.
        for (QGroupBox* box : boxes)
            for (QLineEdit* edit : box->findChildren<QLineEdit*>())
                if (Parameter* parameter = parameterOf(edit); isSet(parameter))
                    showText(edit, shownText(*parameter, edit->property("linearization").toBool()));
        UpdatePageValues();
    }
    UpdatePulseInfo();
}

void TabView::RevertValues(const std::vector<Parameter*>& parameters)
{
    const std::vector<Parameter*> reverted = withValueParts(parameters);
    const bool rebuild =
        setValuesAsEdited(reverted, [](Parameter& parameter) { changes::restoreBaseline({&parameter}); });
    changes::restoreBaselineOrigins(reverted);
    showValuesSet(reverted, rebuild);
}

void TabView::TakeValues(const std::vector<Parameter*>& parameters,
                         const std::function<const ValueSnapshot*(const Parameter&)>& valueOf)
{
    const std::vector<Parameter*> taken = withValueParts(parameters);
    const bool rebuild = setValuesAsEdited(taken, [&valueOf](Parameter& parameter) {
        if (const ValueSnapshot* value = valueOf(parameter)) parameter.restore(*value);
    });
    // The user's even where the value stayed as it was (a read that failed left it).
    for (Parameter* parameter : parameters) parameter->setOrigin(ValueSource::Typed);
    showValuesSet(taken, rebuild);
}
