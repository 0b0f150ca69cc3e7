#include "app/Application.h"

#include <QApplication>
#include <QLabel>

namespace app {

int runApplication(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Setwright");
    // Placeholder until the main window exists: the program starts and closes cleanly.
    QLabel window("Setwright");
    window.setWindowTitle("Setwright");
    window.resize(480, 200);
    window.show();
    return QApplication::exec();
}

}  // namespace app
