#include "support/Screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace testsupport {

namespace {

QString savePicture(QWidget* widget, const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    const QString file = folder + "/" + name + ".png";
    return widget->grab().save(file) ? file : QString();
}

}  // namespace

QString saveScreenshot(QWidget* widget, const QString& name)
{
    return savePicture(widget, QStringLiteral(SETWRIGHT_BINARY_DIR) + "/screenshots", name);
}

QString saveGuidePicture(QWidget* widget, const QString& name)
{
    return savePicture(widget, QStringLiteral(SETWRIGHT_BINARY_DIR) + "/guide/pictures", name);
}

}  // namespace testsupport
