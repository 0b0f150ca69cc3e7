// The marks a page puts on its controls: values not read from the device
// (tinted), values changed since the last read or load (a marker and a bold
// caption on the box), and each control's tooltip and spoken description.
// The page's counts of both go to its node in the tree.
#pragma once

class DataController;
class PageFrame;
class TabView;

class PageMarks {
public:
    PageMarks(TabView& page, const PageFrame& frame, DataController& controller);

    // Marks values not read once the running handler is over (NotReadMarks.cpp).
    void scheduleNotRead();
    void showNotRead();
    int notReadCount() const { return notReadCount_; }
    // Changed marks, tooltips and spoken descriptions (ChangedMarks.cpp).
    void showChanged();
    int changedCount() const { return changedCount_; }
    // Every control bound to a parameter tells a screen reader what it takes (ScreenReaderText.cpp).
    void describeControls();

private:
    TabView& page_;
    const PageFrame& frame_;
    DataController& controller_;
    bool notReadPending_ = false;
    int notReadCount_ = 0;
    int changedCount_ = -1;
};
