#include "dialogs/Pictures.h"

#include "platform/ProgramDirectory.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace dialogs {

QPixmap programPicture(const std::string& relative)
{
    QImageReader reader(QString::fromStdString(platform::programPath(relative)));
    // The BMP and ICO files keep their own content type; the name alone decides nothing.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QIcon programIcon(const std::string& relative)
{
    const QString path = QString::fromStdString(platform::programPath(relative));
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (reader.format() != "ico") return {};
    QIcon icon;
    // An icon file may hold several sizes; each one becomes a size of the icon.
    const int count = std::max(1, reader.imageCount());
    for (int index = 0; index < count; ++index) {
        if (index > 0 && !reader.jumpToImage(index)) break;
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

bool programFileExists(const std::string& relative)
{
    return QFileInfo(QString::fromStdString(platform::programPath(relative))).isFile();
}

}  // namespace dialogs
