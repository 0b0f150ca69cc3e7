// What the parts of the Port Setup dialog share beside the class.
#pragma once

#include "platform/NetworkPorts.h"

#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QString>

namespace modbus::portsetupparts {

// The name the port list shows for a port number.
inline QString portName(int number) { return QString::fromStdString(platform::portDisplayName(number)); }

inline void setBackground(QLineEdit* edit, const QColor& colour)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    edit->setPalette(palette);
}

}  // namespace modbus::portsetupparts
