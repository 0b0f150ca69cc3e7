#include "portsetup/NetworkPortDialog.h"

#include "dialogs/HelpSections.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/ControlNames.h"
#include "platform/NetworkPorts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cctype>

namespace modbus {

NetworkPortDialog::NetworkPortDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("NetworkPortDialog");
    setWindowTitle(QApplication::applicationName() + " - Add network port");
    dialogs::helpOnF1(this, dialogs::help::kAddNetworkPort);
    dialogs::speakControlsByName();
    HostEdit = new QLineEdit(this);
    HostEdit->setObjectName("HostEdit");
    HostEdit->setPlaceholderText("192.168.1.50 or a host name");
    HostEdit->setMinimumWidth(220);
    TcpPortEdit = new QLineEdit(this);
    TcpPortEdit->setObjectName("TcpPortEdit");
    TcpPortEdit->setMaxLength(5);
    TcpPortEdit->setFixedWidth(70);
    // Only digits get through, so signs, spaces and letters never reach the parser. Five
    // characters still allow a value such as 99999, so whether the number is usable is left to
    // check.
    TcpPortEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), TcpPortEdit));
    KindComboBox = new QComboBox(this);
    KindComboBox->setObjectName("KindComboBox");
    KindComboBox->addItems({kRawKind, kTelnetKind});
    KindComboBox->setToolTip("Raw TCP: the server's serial line keeps its own settings.\n"
                             "RFC 2217: speed, data bits, parity and stop bits are sent to the server.");
    TcpPortProblem = new QLabel(this);
    TcpPortProblem->setObjectName("TcpPortProblem");
    TcpPortProblem->setStyleSheet("QLabel { color: #8b0000; }");
    ProblemLabel = new QLabel(this);
    ProblemLabel->setObjectName("ProblemLabel");
    ProblemLabel->setStyleSheet("QLabel { color: #8b0000; }");
    ProblemLabel->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow("&Host:", HostEdit);
    // Why a port number is refused stands beside it, where it is typed.
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(TcpPortEdit);
    portRow->addWidget(TcpPortProblem, 1);
    auto* portLabel = new QLabel("&TCP port:", this);
    dialogs::nameAfter(portLabel, TcpPortEdit);
    form->addRow(portLabel, portRow);
    form->addRow("&Kind:", KindComboBox);
    dialogs::nameFromLabels(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Kept so that check can enable and disable it as the text parses or fails.
    OkButton = buttons->button(QDialogButtonBox::Ok);
    OkButton->setObjectName("OkButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelButton");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ProblemLabel);
    layout->addWidget(buttons);
    // With a fixed size constraint, the dialog grows and shrinks as check shows or hides the two
    // problem labels.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(HostEdit, &QLineEdit::textChanged, this, &NetworkPortDialog::check);
    connect(TcpPortEdit, &QLineEdit::textChanged, this, &NetworkPortDialog::check);
    connect(KindComboBox, &QComboBox::currentIndexChanged, this, &NetworkPortDialog::check);
    // Routed to the overridden accept, which refuses while no valid address is held.
    connect(buttons, &QDialogButtonBox::accepted, this, &NetworkPortDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Runs once on empty fields, so OK starts disabled and address_ starts empty.
    check();
}

void NetworkPortDialog::check()
{
    const QString scheme = KindComboBox->currentIndex() == 1 ? "rfc2217://" : "tcp://";
    QString host = HostEdit->text().trimmed();
    if (host.contains(':') && !host.startsWith('[')) host = "[" + host + "]";  // an IPv6 address
    const std::string text = (scheme + host + ":" + TcpPortEdit->text()).toStdString();
    platform::NetworkAddress address;
    std::string problem;
    const bool valid = platform::parseNetworkAddress(text, address, problem);
    // Cleared on failure, so Address() and accept never see a value left over from an earlier
    // valid entry.
    address_ = valid ? QString::fromStdString(address.text()) : QString();
    OkButton->setEnabled(valid);
    const QString typedPort = TcpPortEdit->text();
    // An empty port gets no complaint beside the field. Its absence still fails the parse and
    // keeps OK disabled.
    std::string portProblem = typedPort.isEmpty() ? std::string() : platform::tcpPortProblem(typedPort.toStdString());
    // Upper-cases the first character through unsigned char, since std::toupper on a negative char
    // value is undefined.
    if (!portProblem.empty()) portProblem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(portProblem[0])));
    TcpPortProblem->setText(QString::fromStdString(portProblem));
    TcpPortProblem->setVisible(!portProblem.empty());
    TcpPortEdit->setAccessibleDescription(QString::fromStdString(portProblem));
    // Nothing to complain about before anything is typed, nor twice about the port.
    const bool untouched = HostEdit->text().isEmpty() && TcpPortEdit->text().isEmpty();
    // Example: host plc1 with the port field empty is not untouched and has no port problem, so
    // the parser's problem is shown here.
    ProblemLabel->setText(valid || untouched || !portProblem.empty() ? QString() : QString::fromStdString(problem));
    ProblemLabel->setVisible(!ProblemLabel->text().isEmpty());
}

void NetworkPortDialog::accept()
{
    if (address_.isEmpty()) return;
    QDialog::accept();
}

}  // namespace modbus
