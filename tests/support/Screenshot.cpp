#include "support/Screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace testsupport {

QString saveScreenshot(QWidget* widget, const QString& name)
{
    const QString folder = QStringLiteral(SETWRIGHT_BINARY_DIR) + "/screenshots";
    QDir().mkpath(folder);
    const QString file = folder + "/" + name + ".png";
    return widget->grab().save(file) ? file : QString();
}

}  // namespace testsupport
