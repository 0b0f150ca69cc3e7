#include "app/Application.h"

#include "app/Configform.h"
#include "app/MessageBoxHandler.h"
#include "app/WindowStart.h"

#include <QApplication>

#include <cstdio>
#include <exception>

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
