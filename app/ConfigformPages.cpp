// The parameter pages of the current model and the navigation between them:
// the window's handlers, with the page list and the tree in app::PageNavigation.
#include "app/Configform.h"

#include "app/ChangedMarks.h"
#include "app/IdentificationArea.h"
#include "app/NotReadNode.h"
#include "app/PageNavigation.h"

#include "pages/Tabviewclass.h"

#include <QStackedWidget>
#include <QTreeWidget>

// The page list is held by the navigation object, not by the window.
const std::vector<TabView*>& TEConfigForm::pages() const { return navigation_->pages(); }

void TEConfigForm::ResetNavigation() { navigation_->reset(); }

void TEConfigForm::ShowHomePage() { navigation_->showHome(); }

void TEConfigForm::navigationTreeChange(QTreeWidgetItem* node) { navigation_->follow(node); }

void TEConfigForm::SelectPage(int index) { navigation_->select(index); }

void TEConfigForm::highlightNodeOf(const TabView* page) { navigation_->highlightNodeOf(page); }

void TEConfigForm::selectFirstOperationalPage() { navigation_->selectFirstOperational(); }

// Leaving the Flowmeter page rebuilds every page before the new one shows.
void TEConfigForm::pcMainPageControlChanging()
{
    pcMainPageControl->hide();
    const TabView* leaving = navigation_->previousPage();
    if (leaving != nullptr && leaving->caption() == "Flowmeter") BuildPages();
}

// Entering Flowmeter rebuilds every page, the Device Info page is not refreshed, and any other
// page, or no page, is refreshed by its index.
void TEConfigForm::pcMainPageControlChange()
{
    const TabView* page = navigation_->pageAt(pcMainPageControl->currentIndex());
    if (page != nullptr && page->caption() == "Flowmeter")
        BuildPages();
    else if (page == nullptr || page->caption() != "Device Info")
        RefreshPages(pcMainPageControl->currentIndex());
    pcMainPageControl->show();
}

// The navigation object calls the factory once for each menu title with the page number and
// whether it is the first page or the Device Info page. Each page comes back wired to the window's
// session state and callbacks.
void TEConfigForm::BuildPages()
{
    navigation_->addPages(dataController.device.menuTitles, [this](int number, bool first, bool deviceInfo) {
        // Only page number 10 gets the runtime refresh flag; every other page gets null.
        auto* page = new TabView(pcMainPageControl, pcMainPageControl, &dataController, first, deviceInfo, number,
                                 number == 10 ? &session_.runtimeRefreshActive : nullptr);
        // Every page's device operations hold the window's busy guard.
        PageHooks hooks = page->hooks();
        hooks.busy = &session_.busy;
        hooks.workAreaEnabler = [this](bool enabled) { setWorkAreaEnabled(enabled); };
        hooks.updateIdentification = [this] { UpdateIdentification(); };
        hooks.unitStatusNote = [this](const std::string& status, const std::string& explanation) {
            identificationArea_->noteUnitStatus(status, explanation);
        };
        // A factory reset reads the device anew; the window then is as after a Read, on the same page.
        hooks.readDevice = [this] {
            session_.selectOperationalAfterRead = false;
            readConfigurationShown();
        };
        hooks.changed = &session_.configChanged;
        page->setHooks(std::move(hooks));
        // The tree node of the page shows its count of values not read.
        connect(page, &TabView::notReadCountChanged, this,
                [this, page](int count) { app::showNotReadCount(navigationTree, page, count); });
        // Changed-value marks are watched only when that child exists.
        if (auto* marks = findChild<app::ChangedMarks*>()) marks->watch(page);
        return page;
    });
    // Index -1 goes to the navigation object's refresh once the whole set is built.
    RefreshPages(-1);
}

// The identification area is updated after every refresh, whatever the index.
void TEConfigForm::RefreshPages(int index)
{
    navigation_->refresh(index);
    UpdateIdentification();
}

void TEConfigForm::DeletePages() { navigation_->deleteAll(); }
