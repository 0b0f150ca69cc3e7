// The parameters in which two configurations differ, one row each, as the
// pages show their values, with the count beneath. A row chosen (double-click
// or Enter) asks the main window to show that parameter's control; "Take
// this value" asks it to take the other side's values of the selected rows.
#pragma once

#include "controller/ConfigurationDiff.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace dialogs {

class CompareDialog : public QDialog {
    Q_OBJECT
public:
    explicit CompareDialog(QWidget* owner);

    // `otherHead` names the other side's column ("Device", a file's name); the
    // labels say in full what each side is.
    void showDifferences(const std::vector<configdiff::Difference>& differences, const std::string& thisLabel,
                         const std::string& otherLabel, const std::string& otherHead);

    QTreeWidget* table() const { return table_; }
    QLabel* countLabel() const { return count_; }
    QPushButton* takeButton() const { return take_; }
    // The row of a value taken over shows it as this configuration's value now.
    void showThisValue(const QString& name, const QString& value);
    // Tells the user beneath the table (a parameter that has no control here, say).
    void setNote(const QString& text);

signals:
    // The parameter of the row the user chose.
    void parameterChosen(const QString& name);
    // The parameters of the selected rows, whose other value the user takes over.
    void takeRequested(const QStringList& names);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QTreeWidgetItem* row);
    void takeSelected();
    void offerRowMenu(const QPoint& at);
    // Each column as wide as its widest text when all fit the table; otherwise
    // the narrow ones keep theirs and the wide ones share what is left alike.
    void fitColumns();

    QLabel* sides_ = nullptr;
    QTreeWidget* table_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* take_ = nullptr;
    // Each column's width for its widest text, worked out once a list is shown.
    std::vector<int> wantedWidths_;
};

}  // namespace dialogs
