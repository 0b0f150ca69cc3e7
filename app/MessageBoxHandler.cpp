#include "app/MessageBoxHandler.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace app {
namespace {

platform::MessageAnswer showOnThisThread(const platform::Message& message)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromLocal8Bit(message.title));
    box.setText(QString::fromLocal8Bit(message.text));
    switch (message.icon) {
    case platform::MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case platform::MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case platform::MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case platform::MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case platform::MessageIcon::None: break;
    }
    switch (message.buttons) {
    case platform::MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case platform::MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case platform::MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return platform::MessageAnswer::Cancel;
    case QMessageBox::Yes: return platform::MessageAnswer::Yes;
    case QMessageBox::No: return platform::MessageAnswer::No;
    default: return platform::MessageAnswer::Ok;
    }
}

}  // namespace

platform::MessageAnswer MessageBoxHandler::show(const platform::Message& message)
{
    auto* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) return showOnThisThread(message);
    // The Modbus worker reports line errors; the box must open on the window's thread. The worker holds no
    // lock while it waits here, and the window's thread keeps its event loop running during transactions.
    platform::MessageAnswer answer = platform::MessageAnswer::Ok;
    QMetaObject::invokeMethod(
        application, [&] { answer = showOnThisThread(message); }, Qt::BlockingQueuedConnection);
    return answer;
}

}  // namespace app
