/*
 * A spin-arrow control: two stacked, auto-repeating arrow buttons step a position kept clamped to
 * the range given at construction, and write it into a QLineEdit buddy without that edit's signals
 * firing.
 */
#include "portsetup/UpDown.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace modbus {

TUpDown::TUpDown(int minimum, int maximum, int position, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), position_(std::clamp(position, minimum, maximum)),
      up_(new QToolButton(this)), down_(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (auto* button : {up_, down_}) {
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        // The arrows take no focus, so clicking one leaves the cursor in the buddy field.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setObjectName("up");
    down_->setObjectName("down");
    connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::SetPosition(int position)
{
    position_ = std::clamp(position, minimum_, maximum_);
    showInBuddy();
}

void TUpDown::SetPositionQuietly(int position) { position_ = std::clamp(position, minimum_, maximum_); }

void TUpDown::SetBuddy(QLineEdit* buddy)
{
    buddy_ = buddy;
    showInBuddy();
}

void TUpDown::Step(int delta)
{
    const int before = position_;
    SetPosition(position_ + delta);
    // At either end of the range the clamp leaves the position as it was, so no clicked() is sent:
    // with maximum 247, Step(+1) from 247 stays silent.
    if (position_ != before) emit clicked();
}

void TUpDown::showInBuddy()
{
    if (!buddy_) return;
    const QString text = QString::number(position_);
    // A field already showing the value is not rewritten, so it keeps its cursor.
    if (buddy_->text() == text) return;
    // The program's own writes never look like the user typing.
    QSignalBlocker blocker(buddy_);
    buddy_->setText(text);
}

}  // namespace modbus
