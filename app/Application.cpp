#include "app/Application.h"

#include "app/Configform.h"
#include "app/MessageBoxHandler.h"
#include "app/WindowStart.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace app {
namespace {

// An exception that escapes a handler is shown and the program goes on, as a
// number text that cannot be converted ends only the command that met it.
class SetwrightApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            showException(error.what());
        } catch (...) {
            showException("");
        }
        return false;
    }

private:
    static void showException(const char* text)
    {
        platform::showMessage({"Setwright", text, platform::MessageIcon::Error, platform::MessageButtons::Ok});
    }
};

}  // namespace

int runApplication(int argc, char** argv)
{
    if (const auto answer = commandLineAnswer({argv + 1, argv + argc})) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }
    SetwrightApplication application(argc, argv);
    // Qt has taken its own options (-platform, -style ...) out by now; what is left is ours.
    std::vector<std::string> left;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) left.push_back(argument.toStdString());
    if (const auto error = usageError(left)) {
        std::fputs(error->c_str(), stderr);
        return 1;
    }
    QApplication::setApplicationName("Setwright");
    MessageBoxHandler messages;
    platform::installMessageHandler(&messages);
    int exitCode = 2;
    if (dataFolderReady()) {
        TEConfigForm window;
        window.show();
        exitCode = QApplication::exec();
    }
    platform::installMessageHandler(nullptr);
    return exitCode;
}

}  // namespace app
