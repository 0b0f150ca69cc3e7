// The two drawn panels of the Modbus status strip: the state light and the port.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace modbus {

class LightPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // A null picture draws a filled circle in `colour`.
    void SetLight(const QColor& colour, const QPixmap& picture);
    QColor Colour() const { return colour_; }
    // The worker's state number, kept as the panel's text.
    QString Text() const { return text_; }
    void SetText(const QString& text) { text_ = text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_ = Qt::black;
    QPixmap picture_;
    QString text_ = "StatusLed";
};

class PortPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void SetText(const QString& text);
    QString Text() const { return text_; }
    // The width the strip asks for; a longer port name (a network port's address) widens the panel to show it whole.
    void SetAskedWidth(int width);
    // Without a light beside it the panel itself tells whether the port is usable.
    void SetColours(const QColor& background, const QColor& foreground);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitWidth();

    QString text_ = "COMx";
    int askedWidth_ = 0;
    QColor background_;
    QColor foreground_;
};

}  // namespace modbus
