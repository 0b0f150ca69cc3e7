#include "app/ToolBarFit.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace app {
namespace {

// Pixels taken off each button's width; what is left still clears the caption by a few pixels each side.
constexpr int kTrim = 4;
constexpr int kLeastClearance = 2;

class NarrowerToolButtons : public QProxyStyle {
public:
    // A style of the application's kind: a proxy takes ownership of a style it is handed, so it gets its own.
    NarrowerToolButtons() : QProxyStyle(QApplication::style()->name()) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override
    {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        if (type != CT_ToolButton) return size;
        // A button that opens a list at once draws its arrow in its corner, beside the caption: it keeps its room.
        const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        if (button != nullptr && (button->features & QStyleOptionToolButton::HasMenu) &&
            !(button->features & QStyleOptionToolButton::MenuButtonPopup))
            return size;
        size.setWidth(std::max(size.width() - kTrim, contents.width() + kLeastClearance));
        return size;
    }
};

}  // namespace

void fitToolButtons(QToolBar& bar)
{
    auto* style = bar.findChild<QProxyStyle*>("narrowerToolButtons", Qt::FindDirectChildrenOnly);
    if (style == nullptr) {
        style = new NarrowerToolButtons;
        style->setObjectName("narrowerToolButtons");
        // Gone after the buttons: the bar deletes its children in the order they came.
        style->setParent(&bar);
    }
    for (QToolButton* button : bar.findChildren<QToolButton*>())
        if (button->style() != style) button->setStyle(style);
}

}  // namespace app
