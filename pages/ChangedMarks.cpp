// The marks of values changed since the last read or load: the box of such a
// value gets a marker before its caption and a bold caption (never colour
// alone), and the page counts them for its node in the tree. Each control's
// tooltip and spoken description say what the control is, what it takes and,
// where it applies, that its value was not read or was changed.
#include "pages/PageMarks.h"

#include "controller/ChangedValues.h"
#include "controller/Datacontrollerclass.h"
#include "controller/ParameterDescription.h"
#include "controller/ValueOrigins.h"
#include "pages/PageFrame.h"
#include "pages/Tabviewclass.h"

#include <QGroupBox>
#include <QStringList>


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

void PageMarks::showChanged()
{
    const std::string defaultPath = controller_.defaultConfigurationPath();
    for (QGroupBox* box : frame_.boxes()) {
        bool boxChanged = false;
        for (QWidget* control : box->findChildren<QWidget*>()) {
            if (!boundControl(control)) continue;
            const Parameter* parameter = page_.parameterOf(control);
            if (parameter == nullptr) continue;
            const bool changed = changes::isChanged(*parameter);
            boxChanged = boxChanged || changed;
            control->setProperty(TabView::kChanged, changed);

            QStringList parts;
            if (control->property(TabView::kNotRead).toBool()) parts << QString::fromLatin1(controller::kNotReadTip);
            if (changed)
                parts << QStringLiteral("Changed: the last read or load gave %1.")
                             .arg(QString::fromLocal8Bit(changes::baselineShown(*parameter)));
            const QString explanation = QString::fromLocal8Bit(description::explanation(controller_, *parameter, defaultPath));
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
    const auto count = static_cast<int>(changes::changedParameters(controller_, page_.menuNumber()).size());
    if (count != changedCount_) {
        changedCount_ = count;
        emit page_.changedCountChanged(count);
    }
}
