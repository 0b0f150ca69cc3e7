// Stand-ins for the page set until the parameter pages are built here: the
// commands call these, and with no pages there is nothing to refresh.
#include "app/Configform.h"

#include <QTabWidget>

void TEConfigForm::RefreshPages(int index)
{
    (void)index;
    UpdateIdentification();
}

void TEConfigForm::DeletePages() { pages.clear(); }

void TEConfigForm::SelectPage(int index)
{
    if (index < 0) return;
    pcMainPageControl->setCurrentIndex(index);
    pcMainPageControlChange();
}

void TEConfigForm::pcMainPageControlChanging() {}

void TEConfigForm::pcMainPageControlChange()
{
    RefreshPages(pcMainPageControl->currentIndex());
    pcMainPageControl->show();
}
