// A Port Setup dialog on its own worker, with a temporary ports folder, for
// the dialog and status-strip tests.
#pragma once

#include "portsetup/Modconfig.h"
#include "modbus/Modthread.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace testsupport {

// Points the program's ports folder at a temporary one for the test's life.
class TemporaryPorts {
public:
    TemporaryPorts()
    {
        if (const char* old = std::getenv("SETWRIGHT_PORTS_DIR")) previous_ = old, hadPrevious_ = true;
        ::setenv("SETWRIGHT_PORTS_DIR", dir_.path().c_str(), 1);
        device_ = dir_.write("dev/ttyFAKE", "");
    }
    ~TemporaryPorts()
    {
        if (hadPrevious_) ::setenv("SETWRIGHT_PORTS_DIR", previous_.c_str(), 1);
        else ::unsetenv("SETWRIGHT_PORTS_DIR");
    }
    // COMn leading to a plain file: listed as present, though it never opens as a line.
    bool add(int port) const { return ::symlink(device_.c_str(), entry(port).c_str()) == 0; }
    bool addLinkTo(int port, const std::string& target) const
    {
        return ::symlink(target.c_str(), entry(port).c_str()) == 0;
    }
    bool remove(int port) const { return ::unlink(entry(port).c_str()) == 0; }
    std::string entry(int port) const { return dir_.file("COM" + std::to_string(port)); }
    const std::string& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string device_;
    std::string previous_;
    bool hadPrevious_ = false;
};

template <typename T>
T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline QString statusOf(modbus::TModConfigForm& form) { return child<QLabel>(&form, "StatusLabel")->text(); }

inline QStringList portItems(modbus::TModConfigForm& form)
{
    auto* box = child<QComboBox>(&form, "ComPortComboBox");
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

}  // namespace testsupport
