#include "app/ParameterFocus.h"

#include "app/Configform.h"
#include "pages/Tabviewclass.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>

namespace app {

QWidget* controlOf(const TabView& page, const std::string& name)
{
    const QString hint = QString::fromStdString(name);
    QWidget* firstChoice = nullptr;
    for (QGroupBox* box : page.boxes()) {
        for (QWidget* widget : box->findChildren<QWidget*>()) {
            if (TabView::hintOf(widget) != hint || widget->focusPolicy() == Qt::NoFocus) continue;
            auto* choice = qobject_cast<QRadioButton*>(widget);
            if (choice == nullptr) return widget;
            if (choice->isChecked()) return choice;
            if (firstChoice == nullptr && choice->isEnabled() && !choice->isHidden()) firstChoice = choice;
        }
    }
    return firstChoice;
}

QWidget* showParameter(TEConfigForm& window, const std::string& name)
{
    const Parameter* parameter = window.dataController.FindParameter(name);
    if (parameter == nullptr) return nullptr;
    for (TabView* page : window.pages()) {
        if (page->menuNumber() != parameter->getMenu()) continue;
        window.SelectPage(window.pcMainPageControl->indexOf(page));
        // Looked up after the page change: showing a page may build its controls anew.
        QWidget* control = controlOf(*page, name);
        if (control == nullptr) continue;
        if (page->scrollArea() != nullptr) page->scrollArea()->ensureWidgetVisible(control);
        // In front of the list that asked for it, and of anything else that covers it.
        window.raise();
        window.activateWindow();
        control->setFocus(Qt::OtherFocusReason);
        return control;
    }
    return nullptr;
}

}  // namespace app
