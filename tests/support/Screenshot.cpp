#include "support/Screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace testsupport {

namespace {

// `widest` > 0 makes a wider picture fit that width.
QString savePicture(QWidget* widget, const QString& folder, const QString& name, int widest = 0)
{
    QDir().mkpath(folder);
    const QString file = folder + "/" + name + ".png";
    QPixmap picture = widget->grab();
    if (widest > 0 && picture.width() > widest) picture = picture.scaledToWidth(widest, Qt::SmoothTransformation);
    return picture.save(file) ? file : QString();
}

}  // namespace

QString saveScreenshot(QWidget* widget, const QString& name)
{
    return savePicture(widget, QStringLiteral(SETWRIGHT_BINARY_DIR) + "/screenshots", name);
}

QString saveGuidePicture(QWidget* widget, const QString& name)
{
    // The help window is narrower than the main window: a wider picture is made to fit it rather than scrolled.
    constexpr int kWidest = 720;
    return savePicture(widget, QStringLiteral(SETWRIGHT_BINARY_DIR) + "/guide/pictures", name, kWidest);
}

}  // namespace testsupport
