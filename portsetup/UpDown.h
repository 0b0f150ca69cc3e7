// A pair of arrows that hold a number within a range and show it in a buddy
// field, as the number fields of the Port Setup dialog have them. The position
// is the value in use; the field is only what the user is typing.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace modbus {

class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(int minimum, int maximum, int position, QWidget* parent = nullptr);

    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int Position() const { return position_; }
    // Clamps into the range and shows the result in the buddy.
    void SetPosition(int position);
    // Clamps into the range, leaving the buddy's text as the user typed it.
    void SetPositionQuietly(int position);
    void SetBuddy(QLineEdit* buddy);
    // One step as an arrow click does it (emits clicked()).
    void Step(int delta);

signals:
    // The user changed the position with an arrow.
    void clicked();

private:
    void showInBuddy();

    int minimum_;
    int maximum_;
    int position_;
    QLineEdit* buddy_ = nullptr;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace modbus
