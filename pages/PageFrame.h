// The fixed parts of a page: its title, the bar of command buttons beside it,
// the row of line-control buttons, the note an empty page shows and the
// scrolling panel over which the boxes of the settings flow. The boxes come
// and go with each build; the rest lives as long as the page.
#pragma once

#include <string>
#include <vector>

class Parameter;
class FlowLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class TabView;

class PageFrame {
public:
    // Lays the parts out in `page`, which owns them.
    PageFrame(TabView& page, const std::string& caption);

    QScrollArea* scrollArea() const { return scrollArea_; }
    QWidget* flowPanel() const { return flowPanel_; }
    QWidget* commandBar() const { return commandBar_; }
    QWidget* lineControlBar() const { return lineControlBar_; }
    const std::vector<QGroupBox*>& boxes() const { return boxes_; }

    // A box captioned and named after the parameter, half or full width, placed after the others.
    QGroupBox* addBox(const Parameter& parameter, bool fullWidth);
    // A box made elsewhere, placed after the others.
    void addBox(QGroupBox* box);
    // The boxes leave the layout at once and are deleted from the event loop:
    // a handler of one of their controls may be running.
    void removeBoxes();
    // A command button; in the command bar or the line-control row it takes its place there.
    // Its click goes to the page's PageButtonClick.
    QPushButton* addCommandButton(QWidget* parent, const char* name, const char* caption,
                                  const char* picture = nullptr);
    // The line an empty page shows instead of settings; empty hides it.
    void showEmptyNote(const std::string& text);

private:
    TabView& page_;
    QScrollArea* scrollArea_ = nullptr;
    QWidget* flowPanel_ = nullptr;
    QLabel* emptyNote_ = nullptr;
    QWidget* commandBar_ = nullptr;
    QWidget* lineControlBar_ = nullptr;
    FlowLayout* flowLayout_ = nullptr;
    QHBoxLayout* commandLayout_ = nullptr;
    QHBoxLayout* lineLayout_ = nullptr;
    std::vector<QGroupBox*> boxes_;
};
