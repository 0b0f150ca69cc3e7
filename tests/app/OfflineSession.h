// Opens a configuration offline in the main window through its own selection
// dialog, the way a user does with "New configuration".
#pragma once

#include "app/Configform.h"
#include "dialogs/Offlineconfigform.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <string>

namespace apptest {

// Series, model and (when given) firmware version as the dialog lists them; true when the dialog was driven.
inline bool openOffline(TEConfigForm& window, const std::string& name, const std::string& version = "")
{
    bool driven = false;
    auto* poll = new QTimer(&window);
    int tries = 0;
    QObject::connect(poll, &QTimer::timeout, &window, [&] {
        auto* dialog = qobject_cast<TOfflineConfig*>(QApplication::activeModalWidget());
        if (dialog != nullptr && !driven) {
            driven = true;
            poll->stop();
            // A character, not a string: GCC 12 at -O3 takes a short literal assigned into a string for an overlap.
            char series = name.empty() ? '\0' : name[0];
            if (name == "R5800") series = 'S';
            if (name == "QLM4620" || name.find("S9000") != std::string::npos) series = 'T';
            if (series == 'R') dialog->imgRSeriesClick();
            if (series == 'S') dialog->imgSSeriesClick();
            if (series == 'T') dialog->imgTSeriesClick();
            dialog->cbChooseModel->setCurrentIndex(dialog->cbChooseModel->findText(QString::fromStdString(name)));
            dialog->cbChooseModelChange();
            if (!version.empty()) {
                dialog->cbChooseSoftware->setCurrentIndex(
                    dialog->cbChooseSoftware->findText(QString::fromStdString(version)));
                dialog->cbChooseSoftwareChange();
            }
            dialog->btnConfirmOfflineConfigClick();
            if (dialog->isVisible()) dialog->reject();
        } else if (++tries > 500) {
            poll->stop();
        }
    });
    poll->start(10);
    window.menuOfflineConfiguration->trigger();
    poll->deleteLater();
    return driven;
}

inline void leaveOffline(TEConfigForm& window)
{
    if (window.session().sessionMode != SessionMode::smOffline) return;
    window.session().configChanged = false;
    window.menuOfflineConfiguration->trigger();
}

}  // namespace apptest
