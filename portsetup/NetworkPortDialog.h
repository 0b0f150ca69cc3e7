// "Add network port": host, TCP port and kind of a serial device server, for
// the Port Setup dialog's list of ports.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace modbus {

class NetworkPortDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kRawKind = "Raw TCP (frames unchanged)";
    static constexpr const char* kTelnetKind = "RFC 2217 (server's line set by the program)";

    explicit NetworkPortDialog(QWidget* parent);
    // tcp://HOST:PORT or rfc2217://HOST:PORT of what was entered, once it is valid.
    QString Address() const { return address_; }

private:
    void check();
    void accept() override;

    QLineEdit* HostEdit = nullptr;
    QLineEdit* TcpPortEdit = nullptr;
    QComboBox* KindComboBox = nullptr;
    QLabel* TcpPortProblem = nullptr;
    QLabel* ProblemLabel = nullptr;
    QPushButton* OkButton = nullptr;
    QString address_;
};

}  // namespace modbus
