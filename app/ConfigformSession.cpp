// The session state as the window shows it: the identification area, the
// status line and the state of every command.
#include "app/Configform.h"

#include "app/ChangedMarks.h"
#include "app/CommandStates.h"
#include "app/CompareCommands.h"
#include "app/IdentificationArea.h"
#include "app/IdentificationText.h"

void TEConfigForm::UpdateIdentification()
{
    if (auto* marks = findChild<app::ChangedMarks*>(QString(), Qt::FindDirectChildrenOnly)) marks->showTotal();
    const auto view =
        app::identificationFor(session_.sessionMode, session_.configChanged, dataController, session_.firmwareText);
    if (!view) return;
    identificationArea_->show(*view);
    if (view->statusField1) SetStatusText(1, *view->statusField1);
    if (view->statusField2) SetStatusText(2, *view->statusField2);
}

void TEConfigForm::UpdateCommandStates()
{
    commandStates_->Apply(session_.sessionMode, dataController.device);
    if (compareCommands_) compareCommands_->updateStates(session_.sessionMode);
    updatePortSetup();
    UpdateIdentification();
}

void TEConfigForm::ResetController() { dataController.Reset(); }
