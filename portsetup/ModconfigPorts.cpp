// The Port Setup dialog's port list: the serial ports present as adapters come
// and go, the network ports the user added, and opening or releasing the one
// chosen.
#include "portsetup/Modconfig.h"

#include "modbus/Modthread.h"
#include "platform/MessageSeam.h"
#include "platform/NetworkPorts.h"
#include "platform/PortNames.h"
#include "platform/PortAccess.h"
#include "platform/PortDiscovery.h"
#include "platform/PortWatcher.h"
#include "portsetup/ModconfigParts.h"
#include "portsetup/NetworkPortDialog.h"
#include "portsetup/PortComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QToolTip>

namespace modbus {
namespace {

const QColor kPortFoundColour(0xC0, 0xDC, 0xC0);
// The classic active-border grey: a port that went away is news, not an alarm.
const QColor kPortRemovedColour(0xB4, 0xB4, 0xB4);

}  // namespace

using portsetupparts::portName;
using portsetupparts::setBackground;

void TModConfigForm::ComPortComboBoxSelect()
{
    if (thread_)
        thread_->OpenPort(SelectedPort(), SelectedSpeed(), SelectedDataBits(), SelectedParity(), SelectedStopBits());
    UpdateStatus();
}

void TModConfigForm::ConnectButtonClick() { ComPortComboBoxSelect(); }

void TModConfigForm::AddNetworkPortClick()
{
    auto* dialog = new NetworkPortDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { AddNetworkPort(dialog->Address()); });
    dialog->open();
}

void TModConfigForm::SetNetworkPorts(const QStringList& addresses)
{
    networkPorts_.clear();
    for (const QString& address : addresses) {
        platform::NetworkAddress parsed;
        std::string ignored;
        // A hand-edited settings file may hold anything: only what reads as a network port is kept.
        if (!platform::parseNetworkAddress(address.trimmed().toStdString(), parsed, ignored)) continue;
        const QString canonical = QString::fromStdString(parsed.text());
        if (!networkPorts_.contains(canonical)) networkPorts_ << canonical;
    }
    RefreshPortList();
}

void TModConfigForm::AddNetworkPort(const QString& address)
{
    const int number = platform::networkPortNumber(address.toStdString());
    // The user's own choice in this dialog, as picking a port from the list is: the lock holds the
    // settings against the program's changes, not the user's.
    if (number == 0) return;
    const QString canonical = portName(number);
    if (!networkPorts_.contains(canonical)) networkPorts_ << canonical;
    RefreshPortList();
    ComPortComboBox->setCurrentIndex(ComPortComboBox->findText(canonical));
    ComPortComboBoxSelect();
}

void TModConfigForm::RemoveNetworkPortClick()
{
    const QString address = SelectedPortText();
    if (!networkPorts_.contains(address)) return;
    const int number = platform::networkPortNumber(address.toStdString());
    const bool inUse = thread_ && thread_->PortNumber() == number;
    std::string text = "Remove the network port " + address.toStdString() + " from the list?";
    if (inUse) text += "\n\nIt is in use: the connection is closed and no port is selected.";
    const platform::Message question{QApplication::applicationName().toStdString() + " - Port Setup", text,
                                     platform::MessageIcon::Question, platform::MessageButtons::YesNo};
    if (platform::showMessage(question) != platform::MessageAnswer::Yes) return;
    RemoveNetworkPort(address);
}

void TModConfigForm::RemoveNetworkPort(const QString& address)
{
    const int number = platform::networkPortNumber(address.toStdString());
    if (number == 0) return;
    const QString canonical = portName(number);
    if (!networkPorts_.removeAll(canonical)) return;
    // The focus stays in the list rather than jumping past the button that is about to be disabled.
    if (RemoveNetworkPortButton->hasFocus()) ComPortComboBox->setFocus();
    if (thread_ && thread_->PortNumber() == number) ReleaseButtonClick();
    // A selected port is no longer listed: the list falls back to showing no port.
    RefreshPortList();
    UpdateStatus();
    emit PortChoiceChanged();
}

void TModConfigForm::ReleaseButtonClick()
{
    if (thread_) thread_->ClosePort();
    UpdateStatus();
}

QString TModConfigForm::FriendlyNameOf(const QString& portName) const
{
    const QString marker = "(" + portName + ")";
    for (const auto& name : portFriendlyNames_)
        if (name.contains(marker)) return name;
    return {};
}

void TModConfigForm::hintPort(int index)
{
    // The mouse gets the list's own item tooltips; an item reached with the
    // keyboard is hinted just right of its text, for five seconds.
    QAbstractItemView* list = ComPortComboBox->view();
    const QString name = FriendlyNameOf(ComPortComboBox->itemText(index));
    if (!list || !list->isVisible() || name.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    const QRect item = list->visualRect(ComPortComboBox->model()->index(index, 0));
    const int textEnd = item.left() + list->fontMetrics().horizontalAdvance(ComPortComboBox->itemText(index)) + 16;
    QToolTip::showText(list->viewport()->mapToGlobal(QPoint(textEnd, item.top())), name, list->viewport(), {}, 5000);
}

void TModConfigForm::updatePortDescription()
{
    const QString name = FriendlyNameOf(ComPortComboBox->currentText());
    QString shown = name;
    if (const int cut = shown.lastIndexOf(" ("); cut > 0) shown.truncate(cut);
    ComPortDescription->setText(
        ComPortDescription->fontMetrics().elidedText(shown, Qt::ElideMiddle, ComPortDescription->maximumWidth()));
    ComPortDescription->setToolTip(name);
    ComPortComboBox->setToolTip(name);
    const bool network = networkPorts_.contains(ComPortComboBox->currentText());
    RemoveNetworkPortButton->setEnabled(network);
    RemoveNetworkPortButton->setAccessibleDescription(network ? "Forgets " + ComPortComboBox->currentText()
                                                              : QString("Only a network port can be removed"));
}

void TModConfigForm::RefreshPortList()
{
    const QString remembered = ComPortComboBox->currentText();
    const QStringList before = presentPorts_;
    presentPorts_.clear();
    portFriendlyNames_.clear();
    for (const auto& port : platform::discoverPorts()) {
        presentPorts_ << QString::fromStdString(port.name);
        portFriendlyNames_ << QString::fromStdString(port.displayName);
    }
    {
        QSignalBlocker blocker(ComPortComboBox);
        ComPortComboBox->clear();
        ComPortComboBox->addItem(kNoPortItem);
        for (int i = 0; i < presentPorts_.size(); ++i) {
            ComPortComboBox->addItem(presentPorts_[i]);
            ComPortComboBox->setItemData(i + 1, portFriendlyNames_[i], Qt::ToolTipRole);
        }
        for (const QString& address : networkPorts_) {
            const bool telnet = address.startsWith("rfc2217://");
            const QString name = QString("Serial device server, ") + (telnet ? "RFC 2217" : "raw TCP") + " (" +
                                 address + ")";
            ComPortComboBox->addItem(address);
            ComPortComboBox->setItemData(ComPortComboBox->count() - 1, name, Qt::ToolTipRole);
            portFriendlyNames_ << name;
        }
        // Ascending, so that of several changes the highest port number stays shown.
        for (int n = 1; n <= platform::kMaxPortNumber; ++n) {
            const QString name = portName(n);
            const bool now = presentPorts_.contains(name);
            const bool then = before.contains(name);
            if (now && !then) {
                ComportChanged->setText(" Port found: " + name);
                setBackground(ComportChanged, kPortFoundColour);
            } else if (then && !now) {
                ComportChanged->setText(" Port removed: " + name);
                setBackground(ComportChanged, kPortRemovedColour);
            }
        }
        const int index = ComPortComboBox->findText(remembered);
        ComPortComboBox->setCurrentIndex(index >= 0 ? index : 0);
    }
    updatePortDescription();
}

void TModConfigForm::DeviceChange()
{
    if (ComPortComboBox->count() == 0 || ComPortComboBox->currentIndex() < 0) return;
    const int inUse = thread_ && thread_->IsPortOpen() ? thread_->PortNumber() : 0;
    RefreshPortList();
    // The selected port went away (or none was selected): let go of the line.
    if (ComPortComboBox->currentIndex() != 0) return;
    ReleaseButtonClick();
    if (inUse != 0 && !presentPorts_.contains(portName(inUse))) emit PortInUseVanished(inUse);
}

}  // namespace modbus
