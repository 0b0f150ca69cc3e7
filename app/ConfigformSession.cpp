// The session state as the window shows it: the identification area, the
// status line and the state of every command.
#include "app/Configform.h"

#include "app/ChangedMarks.h"
#include "app/CommandStates.h"
#include "app/CompareCommands.h"
#include "app/IdentificationText.h"
#include "controller/ValueOrigins.h"

#include <QApplication>
#include <QLabel>

namespace {

// The unit's error state is drawn in red; every other status in the normal text colour.
void setStatusColour(QLabel* label, bool error)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, error ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::WindowText));
    label->setPalette(palette);
}

QString qt(const std::string& text) { return QString::fromLocal8Bit(text); }

}  // namespace

void TEConfigForm::UpdateIdentification()
{
    if (auto* marks = findChild<app::ChangedMarks*>(QString(), Qt::FindDirectChildrenOnly)) marks->showTotal();
    const auto view = app::identificationFor(sessionMode, configChanged, dataController, firmwareText);
    if (!view) return;
    lblModelNo->setText(qt(view->modelNo));
    lblModelDesc->setText(qt(view->modelDesc));
    lblTagNo->setText(qt(view->tagNo));
    lblTagNo->setToolTip(view->tagNotRead ? QString::fromLatin1(controller::kNotReadTip) : QString());
    lblSerialNo->setText(qt(view->serialNo));
    lblCompanyName->setText(qt(view->companyName));
    lblUnitStatus->setText(qt(view->unitStatus));
    lblUnitStatus->setToolTip(QString());
    lblUnitStatus->setAccessibleDescription(QString());
    lblFirmware->setText(qt(view->firmware));
    setStatusColour(lblUnitStatus, view->unitError);
    if (view->statusField1) SetStatusText(1, *view->statusField1);
    if (view->statusField2) SetStatusText(2, *view->statusField2);
}

void TEConfigForm::UpdateCommandStates()
{
    commandStates_->Apply(sessionMode, dataController.device);
    if (compareCommands_) compareCommands_->updateStates(sessionMode);
    updatePortSetup();
    UpdateIdentification();
}

void TEConfigForm::ResetController() { dataController.Reset(); }
