// The port list of the Port Setup dialog: it asks for a fresh look at the
// ports each time the user opens it, so a port plugged in a moment ago is there.
#pragma once

#include <QComboBox>

namespace modbus {

class PortComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        emit popupAboutToShow();
        QComboBox::showPopup();
    }

signals:
    void popupAboutToShow();
};

}  // namespace modbus
