#include "app/RecentFilesInDialog.h"

#include "app/RecentFiles.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

namespace app {

void offerRecentFiles(QFileDialog& dialog, const std::vector<std::string>& files, std::string& chosen)
{
    if (files.empty()) return;
    // The desktop's dialog takes no widget of ours.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr) return;
    auto* list = new QListWidget(&dialog);
    list->setObjectName("recentFilesList");
    list->setAccessibleName("Recent configurations");
    for (std::size_t index = 0; index < files.size(); ++index) {
        // The access key of a menu's text means nothing in a list.
        QString text = recentFileMenuText(static_cast<int>(index), files[index]);
        text.remove(0, 1).replace(QStringLiteral("&&"), QStringLiteral("&"));
        auto* item = new QListWidgetItem(text, list);
        const QString path = QString::fromStdString(files[index]);
        item->setToolTip(path);
        item->setData(Qt::UserRole, path);
    }
    list->setCurrentRow(0);
    const int rows = static_cast<int>(files.size());
    list->setFixedHeight(list->sizeHintForRow(0) * rows + 2 * list->frameWidth() + 2);
    auto* label = new QLabel(QStringLiteral("&Recent configurations:"), &dialog);
    label->setObjectName("recentFilesLabel");
    label->setBuddy(list);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0, 1, grid->columnCount());
    grid->addWidget(list, row + 1, 0, 1, grid->columnCount());
    QObject::connect(list, &QListWidget::itemActivated, &dialog, [&dialog, &chosen](QListWidgetItem* item) {
        chosen = item->data(Qt::UserRole).toString().toStdString();
        // Past the dialog's own check, which would refuse a file gone since without saying which.
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);
    });
}

}  // namespace app
