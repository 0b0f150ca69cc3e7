#include "app/Application.h"

#include "app/Configform.h"
#include "app/MessageBoxHandler.h"

#include <QApplication>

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
    SetwrightApplication application(argc, argv);
    QApplication::setApplicationName("Setwright");
    MessageBoxHandler messages;
    platform::installMessageHandler(&messages);
    int exitCode = 0;
    {
        TEConfigForm window;
        window.show();
        exitCode = QApplication::exec();
    }
    platform::installMessageHandler(nullptr);
    return exitCode;
}

}  // namespace app
