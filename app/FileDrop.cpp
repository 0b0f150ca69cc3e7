#include "app/FileDrop.h"

#include "app/Configform.h"
#include "app/ConfigurationFileCommands.h"
#include "pages/Tabviewclass.h"
#include "platform/MessageSeam.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QToolTip>

namespace app {
namespace {

constexpr const char* kBusyStatus = " Status: the dropped file was not loaded: a device operation is running.";
constexpr const char* kDialogStatus = " Status: the dropped file was not loaded: a dialog is open; close it first.";

}  // namespace

std::string droppedFileProblem(const QList<QUrl>& urls, std::string& file)
{
    file.clear();
    if (urls.isEmpty()) return "Nothing that names a file was dropped; nothing was loaded.";
    if (urls.size() > 1)
        return std::to_string(urls.size()) +
               " files were dropped; drop one configuration file (.kvc) at a time. Nothing was loaded.";
    const QUrl& url = urls.constFirst();
    if (!url.isLocalFile())
        return url.toDisplayString().toStdString() + " is not a file on this computer; nothing was loaded.";
    const QString path = url.toLocalFile();
    if (QFileInfo(path).suffix().compare(QStringLiteral("kvc"), Qt::CaseInsensitive) != 0)
        return path.toStdString() + " is not a configuration file (.kvc); nothing was loaded.";
    file = path.toStdString();
    return {};
}

FileDrop::FileDrop(TEConfigForm& window) : QObject(&window), window_(window)
{
    window.setAcceptDrops(true);
    // Seen before any part of the window: a file manager's drag carries the path as text too, which an edit
    // on a page would otherwise take and type into the setting.
    qApp->installEventFilter(this);
}

bool FileDrop::refusedNow(const QPoint& where)
{
    const SessionState& session = window_.session();
    // A dialog waits for its answer in a loop of its own: a load under it would change what it is about.
    const char* status = session.busy || session.writing            ? kBusyStatus
                         : QApplication::activeModalWidget() != nullptr ? kDialogStatus
                                                                        : nullptr;
    if (status == nullptr) return false;
    window_.SetStatusText(2, status);
    // The status line may be out of sight; the note shows where the file was let go.
    QToolTip::showText(window_.mapToGlobal(where), QString::fromLatin1(status).trimmed(), &window_);
    return true;
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != &window_) return QObject::eventFilter(watched, event);
    switch (type) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasUrls()) return false;
        // Taken even when it will be refused, so that the drop comes and says why.
        // A copy: a file manager offering a move would take the file away from where it was.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasUrls()) return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        const QPoint where = widget->mapTo(&window_, drop->position().toPoint());
        if (refusedNow(where)) return true;
        // The program the file came from waits until the drop returns: the questions come after it.
        const QList<QUrl> urls = drop->mimeData()->urls();
        QMetaObject::invokeMethod(this, [this, urls, where] { take(urls, where); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void FileDrop::take(const QList<QUrl>& urls, const QPoint& where)
{
    if (refusedNow(where)) return;
    std::string file;
    const std::string problem = droppedFileProblem(urls, file);
    if (!problem.empty()) {
        platform::showMessage({"Load configuration", problem, platform::MessageIcon::Warning,
                               platform::MessageButtons::Ok});
        return;
    }
    // An edit the user was typing into is left first, as for every command, so that its value counts.
    TabView::CommitEditOf(QApplication::focusWidget());
    window_.configurationFiles().loadFile(file);
}

}  // namespace app
