// An instrument's change log as a read-only table: one row per parameter a
// write sent to it, newest last. It follows the file, so a write made while it
// is open shows at once.
#pragma once

#include <QDialog>

#include <string>

class QFileSystemWatcher;
class QLabel;
class QTableWidget;

namespace dialogs {

class ChangeLogDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangeLogDialog(QWidget* owner);

    // Shows the log at `path`; `instrument` names it in the title.
    void showLog(const std::string& path, const QString& instrument);
    // The file read again.
    void reload();

    QTableWidget* table() const { return table_; }

private:
    void widenToColumns();

    std::string path_;
    QLabel* place_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* count_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
};

}  // namespace dialogs
