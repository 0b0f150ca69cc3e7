/*
 * Shows message boxes and file dialogs for the platform layer. show and chooseFile run their work
 * through onUserInterfaceThread, so a call from another thread blocks until the dialog has closed
 * on the application's thread. Each dialog is created on the heap under boxOwner() and watched by
 * a QPointer. Check-box states are written back only when the dialog still exists after exec.
 */
#include "app/MessageBoxHandler.h"

#include "app/BoxOwner.h"
#include "app/RecentFilesInDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace app {
namespace {

// The box has room for one check box; the second goes under it, the buttons one row further down.
QCheckBox* addSecondCheckBox(QMessageBox& box, QCheckBox& first, const std::string& text, bool checked)
{
    // Works only when the box's layout is a QGridLayout holding its QDialogButtonBox. Otherwise it
    // returns null and the box shows just the first check box.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* buttons = box.findChild<QDialogButtonBox*>();
    if (grid == nullptr || buttons == nullptr) return nullptr;
    const int firstIndex = grid->indexOf(&first);
    const int buttonsIndex = grid->indexOf(buttons);
    if (firstIndex < 0 || buttonsIndex < 0) return nullptr;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(firstIndex, &row, &column, &rowSpan, &columnSpan);
    int buttonsRow = 0, buttonsColumn = 0, buttonsRowSpan = 0, buttonsColumnSpan = 0;
    grid->getItemPosition(buttonsIndex, &buttonsRow, &buttonsColumn, &buttonsRowSpan, &buttonsColumnSpan);
    auto* second = new QCheckBox(QString::fromLocal8Bit(text), &box);
    second->setObjectName("messageSecondCheckBox");
    second->setChecked(checked);
    grid->removeWidget(buttons);
    grid->addWidget(second, row + 1, column, 1, columnSpan);
    // For example, with the first check box in row 2 and the buttons in row 3, the second box goes
    // into row 3 and the buttons move down to row 4.
    grid->addWidget(buttons, std::max(buttonsRow, row + 1) + 1, buttonsColumn, buttonsRowSpan, buttonsColumnSpan);
    return second;
}

platform::MessageAnswer showOnThisThread(const platform::Message& message)
{
    QWidget* owner = boxOwner();
    // On the heap and watched: the owner may be a progress window that its controller deletes while the box
    // is open, taking the box with it.
    QPointer<QMessageBox> box = new QMessageBox(owner);
    keepAboveOwner(*box, owner);
    box->setWindowTitle(QString::fromLocal8Bit(message.title));
    box->setText(QString::fromLocal8Bit(message.text));
    switch (message.icon) {
    case platform::MessageIcon::Information: box->setIcon(QMessageBox::Information); break;
    case platform::MessageIcon::Warning: box->setIcon(QMessageBox::Warning); break;
    case platform::MessageIcon::Question: box->setIcon(QMessageBox::Question); break;
    case platform::MessageIcon::Error: box->setIcon(QMessageBox::Critical); break;
    case platform::MessageIcon::None: break;
    }
    switch (message.buttons) {
    case platform::MessageButtons::Ok: box->setStandardButtons(QMessageBox::Ok); break;
    case platform::MessageButtons::OkCancel: box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case platform::MessageButtons::YesNo: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case platform::MessageButtons::YesNoCancel:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    QCheckBox* checkBox = nullptr;
    // A check box needs both a text and a place to store its state. The second check box also
    // needs the first one.
    if (!message.checkBoxText.empty() && message.checked != nullptr) {
        checkBox = new QCheckBox(QString::fromLocal8Bit(message.checkBoxText), box);
        checkBox->setObjectName("messageCheckBox");
        checkBox->setChecked(*message.checked);
        box->setCheckBox(checkBox);
    }
    QCheckBox* secondBox = nullptr;
    if (checkBox != nullptr && !message.secondCheckBoxText.empty() && message.secondChecked != nullptr)
        secondBox = addSecondCheckBox(*box, *checkBox, message.secondCheckBoxText, *message.secondChecked);
    const int answer = box->exec();
    // If the owner deleted the box during exec, the caller's flags keep their old values.
    if (box && checkBox != nullptr) *message.checked = checkBox->isChecked();
    if (box && secondBox != nullptr) *message.secondChecked = secondBox->isChecked();
    // When the box is already gone the pointer is null and the delete does nothing.
    delete box.data();
    switch (answer) {
    case QMessageBox::Cancel: return platform::MessageAnswer::Cancel;
    case QMessageBox::Yes: return platform::MessageAnswer::Yes;
    case QMessageBox::No: return platform::MessageAnswer::No;
    // Ok and any other result read as Ok.
    default: return platform::MessageAnswer::Ok;
    }
}

std::string chooseOnThisThread(const platform::FileRequest& request)
{
    const bool save = request.mode == platform::FileRequest::Mode::Save;
    QWidget* owner = boxOwner();
    QPointer<QFileDialog> dialog = new QFileDialog(owner, QString::fromStdString(request.title));
    keepAboveOwner(*dialog, owner);
    std::string recent;
    // Recent files are offered only when opening. A non-empty `recent` later wins over the
    // dialog's own selection.
    if (!save) offerRecentFiles(*dialog, request.recentFiles, recent);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save || !request.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilter(QString::fromStdString(request.filter));
    dialog->setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
    if (!request.overwritePrompt) dialog->setOption(QFileDialog::DontConfirmOverwrite);
    const QFileInfo proposed(QString::fromStdString(request.fileName));
    // A bare name has "." as its path; only a name with a folder sets the starting directory.
    if (!request.fileName.empty() && proposed.path() != QStringLiteral(".")) dialog->setDirectory(proposed.path());
    // A pattern such as "*.csv" is the filter's business, not a name to offer.
    if (!proposed.fileName().contains(QLatin1Char('*'))) dialog->selectFile(proposed.fileName());
    // The QPointer is checked after exec, because the dialog may have been deleted together with
    // its owner.
    const bool accepted = dialog->exec() == QDialog::Accepted && dialog;
    const bool chosen = accepted && (!recent.empty() || !dialog->selectedFiles().isEmpty());
    const std::string path =
        !chosen ? std::string() : !recent.empty() ? recent : dialog->selectedFiles().constFirst().toStdString();
    delete dialog.data();
    return path;
}

template <typename Result, typename Call>
Result onUserInterfaceThread(Call call)
{
    auto* application = QCoreApplication::instance();
    // With no application, or on its thread already, the call runs directly.
    if (!application || QThread::currentThread() == application->thread()) return call();
    // The Modbus worker reports line errors; the box must open on the window's thread. The worker holds no
    // lock while it waits here, and the window's thread keeps its event loop running during transactions.
    Result result{};
    // BlockingQueuedConnection makes the calling thread wait until the lambda has run on the
    // application's thread, so `result` can be captured by reference. Result has to be
    // default-constructible.
    QMetaObject::invokeMethod(
        application, [&] { result = call(); }, Qt::BlockingQueuedConnection);
    return result;
}

}  // namespace

std::string MessageBoxHandler::chooseFile(const platform::FileRequest& request)
{
    return onUserInterfaceThread<std::string>([&] { return chooseOnThisThread(request); });
}

platform::MessageAnswer MessageBoxHandler::show(const platform::Message& message)
{
    return onUserInterfaceThread<platform::MessageAnswer>([&] { return showOnThisThread(message); });
}

}  // namespace app
