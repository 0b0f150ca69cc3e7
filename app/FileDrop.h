// A configuration file dropped on the main window loads as Load does, with
// the same questions and checks. One file ending in .kvc, and not while a
// read or write runs or a dialog is open: anything else is refused and says why.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <string>

class TEConfigForm;

namespace app {

// Why the dropped `urls` are not one configuration file to load ("" when they are: `file` then names it).
std::string droppedFileProblem(const QList<QUrl>& urls, std::string& file);

class FileDrop : public QObject {
    Q_OBJECT
public:
    // Lives as long as the window, as its child.
    explicit FileDrop(TEConfigForm& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True, with the status and a note at `where` saying why, while a device operation runs or a dialog is open.
    bool refusedNow(const QPoint& where);
    void take(const QList<QUrl>& urls, const QPoint& where);

    TEConfigForm& window_;
};

}  // namespace app
