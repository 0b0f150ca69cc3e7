#include "app/Application.h"

#include "app/MessageBoxHandler.h"

#include <QApplication>
#include <QLabel>

namespace app {

int runApplication(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Setwright");
    MessageBoxHandler messages;
    platform::installMessageHandler(&messages);
    // Placeholder until the main window exists: the program starts and closes cleanly.
    QLabel window("Setwright");
    window.setWindowTitle("Setwright");
    window.resize(480, 200);
    window.show();
    const int exitCode = QApplication::exec();
    platform::installMessageHandler(nullptr);
    return exitCode;
}

}  // namespace app
