// The window's side of the marks of changed values: the count in the
// identification area, the marked node of each page holding changes, the
// context menus that revert a control's value or a whole page, and the note a
// page gives when a limit replaced what was typed.
#pragma once

#include <QObject>

class QContextMenuEvent;
class QLabel;
class QStatusBar;
class QTreeWidget;
class QWidget;
class TabView;
class TEConfigForm;

namespace app {

class ChangedMarks : public QObject {
    Q_OBJECT

public:
    // Lives as long as the window; adds the count to its identification area
    // and its note line below the pages.
    explicit ChangedMarks(TEConfigForm& window);
    ~ChangedMarks() override;

    // Follows a page the window built: its count, its node, its notes.
    void watch(TabView* page);
    // The count in the identification area brought up to date (the window's
    // identification area calls it, a session that ends included).
    void showTotal();

    static constexpr const char* kRevertValue = "Revert to read value";
    static constexpr const char* kRevertPage = "Revert page";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool offerTreeMenu(QContextMenuEvent* event);
    bool offerPageMenu(QWidget* target, QContextMenuEvent* event);

    TEConfigForm& window_;
    QLabel* countCaption_ = nullptr;
    QLabel* count_ = nullptr;
    QStatusBar* noteLine_ = nullptr;
};

}  // namespace app
