/*
 * Searches every page's parameter controls for typed text and jumps to the chosen one. The
 * window's Find shortcut calls open, which places the frame over the page area and lists matches;
 * each change of the text lists them again. Each match keeps its page pointer and parameter name,
 * so goTo can bring up that page through the navigation tree and look the control up afresh by
 * name. Escape, Enter and Down are handled by the event filter on the field and the list, and
 * focus moving anywhere else in the window hides the frame.
 */
#include "app/FindField.h"

#include "app/Configform.h"
#include "controller/Datacontrollerclass.h"
#include "pages/Tabviewclass.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace app {
namespace {

// Item data roles of each match: the page it was found on and the parameter name, both read back
// by goTo.
constexpr int kPageRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kWidth = 460;
// The list stops filling at this count even when more controls would match.
constexpr int kMostMatches = 200;

// What a control shows of its parameter, as the user reads it.
QString shownBy(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (const auto* picker = qobject_cast<const QDateTimeEdit*>(control)) return picker->text();
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    // An unchecked choice shows nothing, so only the chosen entry of a radio set is matched and
    // shown as its value.
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->isChecked() ? button->text() : QString();
    return {};
}

// The control a person would land on: an edit or picker, the checked choice of a set, else its first.
QWidget* controlOf(const TabView& page, const QString& name)
{
    QWidget* first = nullptr;
    for (QGroupBox* box : page.boxes()) {
        for (QWidget* widget : box->findChildren<QWidget*>()) {
            // A widget counts only if both its object name and its hint equal the parameter name
            // and it is not hidden.
            if (widget->objectName() != name || TabView::hintOf(widget) != name || widget->isHidden()) continue;
            // An unchecked radio button is only remembered as a fallback; e.g. with A unchecked
            // and B checked both named "x", B is returned, and A only when none is checked.
            if (const auto* button = qobject_cast<QRadioButton*>(widget); button != nullptr && !button->isChecked()) {
                if (first == nullptr) first = widget;
                continue;
            }
            return widget;
        }
    }
    return first;
}

// Walks the whole tree, not just top-level items, comparing each node's Qt::UserRole object with
// the page.
QTreeWidgetItem* nodeOf(QTreeWidget* tree, const TabView* page)
{
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        if ((*it)->data(0, Qt::UserRole).value<QObject*>() == page) return *it;
    return nullptr;
}

}  // namespace

FindField::FindField(TEConfigForm& window) : QFrame(&window), window_(window)
{
    setObjectName("findPanel");
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    field_ = new QLineEdit(this);
    field_->setObjectName("findField");
    field_->setAccessibleName(QStringLiteral("Find a parameter"));
    field_->setAccessibleDescription(
        QStringLiteral("By caption, parameter name, unit or shown value. Down goes to the matches, Enter to the "
                       "control, Escape closes."));
    field_->setPlaceholderText(QStringLiteral("Find: caption, parameter name, unit or value"));
    matches_ = new QListWidget(this);
    matches_->setObjectName("findMatches");
    matches_->setAccessibleName(QStringLiteral("Matches"));
    column->addWidget(field_);
    column->addWidget(matches_);
    hide();

    field_->installEventFilter(this);
    matches_->installEventFilter(this);
    connect(field_, &QLineEdit::textChanged, this, &FindField::listMatches);
    connect(matches_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { goTo(item); });
    connect(matches_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { goTo(item); });
    // Done with once the focus went elsewhere, as a person clicking into the page means.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Ignores focus moving inside the frame or to another window, so the field and its list
        // can be used with the keyboard.
        if (isVisible() && now != nullptr && now->window() == &window_ && !isAncestorOf(now)) hide();
    });
    // An action of the window rather than a bare key, so a menu can offer the same command under the same key.
    action_ = new QAction(QStringLiteral("Find a parameter..."), &window);
    action_->setObjectName("menuFind");
    action_->setShortcut(QKeySequence::Find);
    action_->setShortcutContext(Qt::WindowShortcut);
    const QString hint = QStringLiteral("Find a parameter by its caption, name, unit or value (%1)")
                             .arg(action_->shortcut().toString(QKeySequence::NativeText));
    action_->setToolTip(hint);
    action_->setStatusTip(hint);
    window.addAction(action_);
    connect(action_, &QAction::triggered, this, &FindField::open);
}

void FindField::place()
{
    // Over the top right of the page area, below the identification area.
    const QWidget* area = window_.pcMainPageControl;
    const QPoint corner = area->mapTo(&window_, QPoint(area->width(), 0));
    // With the page area's right edge at x = 1000, the frame's left edge goes to 1000 - 460 - 4 =
    // 536, four pixels below its top.
    move(corner.x() - kWidth - 4, corner.y() + 4);
    setFixedWidth(kWidth);
}

void FindField::open()
{
    place();
    show();
    raise();
    // Lists again for whatever text the field still holds from the last time it was open.
    listMatches();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

void FindField::listMatches()
{
    matches_->clear();
    const QString wanted = field_->text().trimmed();
    // Empty or blank text leaves the list cleared.
    if (wanted.isEmpty()) return;
    for (TabView* page : window_.pages()) {
        // Per page: a parameter matches once per page, while the same name on another page is
        // listed again.
        std::set<QString> listed;
        for (QGroupBox* box : page->boxes()) {
            for (QWidget* control : box->findChildren<QWidget*>()) {
                const QString name = TabView::hintOf(control);
                if (name.isEmpty() || control->objectName() != name || listed.count(name) != 0) continue;
                const Parameter* parameter = page->parameterOf(control);
                if (parameter == nullptr) continue;
                // The control found by name, not the one iterated, supplies the shown value, so a
                // radio set matches on its checked choice.
                QWidget* shownControl = controlOf(*page, name);
                if (shownControl == nullptr) continue;
                const QString caption = QString::fromLocal8Bit(parameter->text);
                const QString unit = parameter->hasUnitNote ? QString::fromLocal8Bit(parameter->unitNote) : QString();
                const QString shown = shownBy(shownControl);
                bool found = false;
                for (const QString& text : {caption, name, unit, shown})
                    found = found || text.contains(wanted, Qt::CaseInsensitive);
                if (!found) continue;
                listed.insert(name);
                // For example "Gain: 12 dB  (Input, gain1)": caption, shown value, unit, then page
                // caption and name.
                QString line = caption + QStringLiteral(": ") + shown;
                if (!unit.isEmpty()) line += ' ' + unit;
                line += QStringLiteral("  (%1, %2)").arg(QString::fromLocal8Bit(page->caption()), name);
                auto* item = new QListWidgetItem(line, matches_);
                item->setData(kPageRole, QVariant::fromValue<QObject*>(page));
                item->setData(kNameRole, name);
                if (matches_->count() >= kMostMatches) return;
            }
        }
    }
    // Enter in the field goes to this first row without the user having to pick it.
    if (matches_->count() > 0) matches_->setCurrentRow(0);
    fitToMatches();
}

void FindField::fitToMatches()
{
    // As tall as the matches need, up to a dozen rows; the list scrolls beyond.
    const int rows = std::clamp(matches_->count(), 1, 12);
    const int rowHeight = std::max(matches_->sizeHintForRow(0), fontMetrics().height() + 2);
    matches_->setFixedHeight(rows * rowHeight + 2 * matches_->frameWidth() + 2);
    resize(width(), sizeHint().height());
}

bool FindField::goTo(QListWidgetItem* match)
{
    if (match == nullptr) return false;
    auto* page = qobject_cast<TabView*>(match->data(kPageRole).value<QObject*>());
    // The stored page is used only while it is still one of the window's pages.
    if (page == nullptr || std::find(window_.pages().begin(), window_.pages().end(), page) == window_.pages().end())
        return false;
    QTreeWidgetItem* node = nodeOf(window_.navigationTree, page);
    if (node == nullptr) return false;
    window_.navigationTree->setCurrentItem(node);
    // Selecting the node alone is not relied on to show the page; the window's navigation handler
    // is called directly.
    window_.navigationTreeChange(node);
    // The page may have been built anew on coming up.
    QWidget* control = controlOf(*page, match->data(kNameRole).toString());
    // A name no longer found leaves the frame open on its list.
    if (control == nullptr) return false;
    hide();
    if (page->scrollArea() != nullptr) page->scrollArea()->ensureWidgetVisible(control);
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

bool FindField::eventFilter(QObject* watched, QEvent* event)
{
    // Keys other than those below, and every other event, pass on to the field or list unchanged.
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Escape closes from either the field or the list.
    if (key == Qt::Key_Escape) {
        hide();
        return true;
    }
    if (watched == field_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        goTo(matches_->currentItem());
        return true;
    }
    // Down reaches the list only when there is something in it; otherwise the field handles the
    // key as usual.
    if (watched == field_ && key == Qt::Key_Down && matches_->count() > 0) {
        matches_->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

}  // namespace app
