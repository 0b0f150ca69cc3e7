/*
 * Builds the identification panel and the hidden status line into the window's public control
 * fields, then is the only writer of their texts, pictures and colours. The constructor runs build
 * and then buildStatusLine, and every later method dereferences the fields they set. show fills
 * the value labels from an IdentificationText and clears the unit status's tooltip and spoken
 * description. noteUnitStatus sets those two again, so it has to come after show to last. The
 * status-line labels are looked up by object name on each read or write.
 */
#include "app/IdentificationArea.h"

#include "app/Configform.h"
#include "app/IdentificationText.h"
#include "controller/ValueOrigins.h"
#include "dialogs/BuiltinLogo.h"
#include "dialogs/Pictures.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>

namespace app {
namespace {

// The panel's fixed height. setUnitPicture fits pictures into this height less 4 pixels.
constexpr int kIdentificationHeight = 104;
// Fixed width of the unit picture label, and the width larger pictures are scaled down to.
constexpr int kUnitPictureWidth = 167;
// The description wraps onto further lines instead of growing past this width.
constexpr int kModelDescriptionWidth = 522;

// Changes only the WindowText role of the label's own palette and keeps every other role.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(name);
    return label;
}

// Captions of the identification area: bold, in the brand's blue.
QLabel* boldLabel(QWidget* parent, const char* name, const char* text, int pixelSize)
{
    QLabel* label = makeLabel(parent, name, text);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

QLabel* captionLabel(QWidget* parent, const char* name, const char* text, int pixelSize)
{
    QLabel* label = boldLabel(parent, name, text, pixelSize);
    setTextColour(label, dialogs::kBrandBlue);
    return label;
}

// Values are bold like the captions but stay in the text colour, and the mouse can select them.
QLabel* valueLabel(QWidget* parent, const char* name, const char* text, int pixelSize)
{
    QLabel* label = boldLabel(parent, name, text, pixelSize);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The unit's error state is drawn in red; every other status in the normal text colour.
void setStatusColour(QLabel* label, bool error)
{
    // The normal colour is taken from the application palette, not the label's own. The label
    // inherits the panel's grey WindowText, so using its own would draw the status grey.
    setTextColour(label, error ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::WindowText));
}

// Texts from the controller are read as local 8-bit, not UTF-8.
QString qt(const std::string& text) { return QString::fromLocal8Bit(text); }

}  // namespace

IdentificationArea::IdentificationArea(TEConfigForm& window, QWidget* parent) : window_(window)
{
    build(parent);
    buildStatusLine(parent);
}

void IdentificationArea::build(QWidget* parent)
{
    TEConfigForm& w = window_;
    auto* panel = new QFrame(parent);
    w.PanelIdentificationArea = panel;
    panel->setObjectName("PanelIdentificationArea");
    panel->setFrameShape(QFrame::Box);
    panel->setFrameShadow(QFrame::Plain);
    panel->setFixedHeight(kIdentificationHeight);
    panel->setAutoFillBackground(true);
    // White background. The grey WindowText colours the plain box frame, but every label in the
    // panel inherits it too, which is why the value labels are recoloured further down.
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, QColor(160, 160, 160));
    panel->setPalette(white);

    auto* row = new QHBoxLayout(panel);
    // The 8-pixel right margin keeps the company logo off the frame. The picture on the left sits
    // against it.
    row->setContentsMargins(1, 1, 8, 1);
    row->setSpacing(8);

    w.imgUnitID = new QLabel(panel);
    w.imgUnitID->setObjectName("imgUnitID");
    w.imgUnitID->setAccessibleName("Unit picture");
    w.imgUnitID->setFixedWidth(kUnitPictureWidth);
    w.imgUnitID->setAlignment(Qt::AlignCenter);
    row->addWidget(w.imgUnitID);

    // Two caption/value column pairs: columns 0–1 hold model, description, tag, serial and brand,
    // and columns 2–3 hold status, product version and firmware. Model and description span
    // columns 1 to 3.
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(0);
    w.lblModellbl = captionLabel(panel, "lblModellbl", "Model:", 16);
    w.lblModelNo = valueLabel(panel, "lblModelNo", "- - -", 16);
    w.lblModelDesclbl = captionLabel(panel, "lblModelDesclbl", "Description:", 13);
    w.lblModelDesc = valueLabel(panel, "lblModelDesc", "- - -", 13);
    w.lblModelDesc->setWordWrap(true);
    w.lblModelDesc->setMaximumWidth(kModelDescriptionWidth);
    w.lblTagNolbl = captionLabel(panel, "lblTagNolbl", "TAG-number:", 13);
    w.lblTagNo = valueLabel(panel, "lblTagNo", "-------", 13);
    w.lblSeriallbl = captionLabel(panel, "lblSeriallbl", "Serial number:", 13);
    w.lblSerialNo = valueLabel(panel, "lblSerialNo", "-------", 13);
    w.lblBrandlbl = captionLabel(panel, "lblBrandlbl", "Brand:", 13);
    w.lblCompanyName = valueLabel(panel, "lblCompanyName", "- - -", 13);
    w.lblUnitStatuslbl = captionLabel(panel, "lblUnitStatuslbl", "Status:", 13);
    w.lblUnitStatus = valueLabel(panel, "lblUnitStatus", "- - -", 13);
    w.lblProdVersionlbl = captionLabel(panel, "lblProdVersionlbl", "Product version:", 13);
    w.lblProdVersion = valueLabel(panel, "lblProdVersion", "-", 13);
    w.lblFirmwarelbl = captionLabel(panel, "lblFirmwarelbl", "Firmware version:", 13);
    w.lblFirmware = valueLabel(panel, "lblFirmware", "-", 13);
    // Without this the value labels would keep the panel's grey. Captions already got the brand
    // blue.
    for (QLabel* value : {w.lblModelNo, w.lblModelDesc, w.lblTagNo, w.lblSerialNo, w.lblCompanyName, w.lblUnitStatus,
                          w.lblProdVersion, w.lblFirmware})
        setTextColour(value, QApplication::palette().color(QPalette::WindowText));

    grid->addWidget(w.lblModellbl, 0, 0);
    grid->addWidget(w.lblModelNo, 0, 1, 1, 3);
    grid->addWidget(w.lblModelDesclbl, 1, 0, Qt::AlignTop);
    grid->addWidget(w.lblModelDesc, 1, 1, 1, 3, Qt::AlignTop);
    grid->addWidget(w.lblTagNolbl, 2, 0);
    grid->addWidget(w.lblTagNo, 2, 1);
    grid->addWidget(w.lblSeriallbl, 3, 0);
    grid->addWidget(w.lblSerialNo, 3, 1);
    grid->addWidget(w.lblBrandlbl, 4, 0);
    grid->addWidget(w.lblCompanyName, 4, 1);
    grid->addWidget(w.lblUnitStatuslbl, 2, 2);
    grid->addWidget(w.lblUnitStatus, 2, 3);
    grid->addWidget(w.lblProdVersionlbl, 3, 2);
    grid->addWidget(w.lblProdVersion, 3, 3);
    grid->addWidget(w.lblFirmwarelbl, 4, 2);
    grid->addWidget(w.lblFirmware, 4, 3);
    // Columns 1 and 3 share the spare width, and column 1 never gets narrower than 228 pixels.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(1, 228);
    // Stretch factor 1 gives the grid all the width between the unit picture and the logo.
    row->addLayout(grid, 1);

    // The logo label has no fixed width, so it takes the width of the pixmap it shows.
    w.imgCompanyID = new QLabel(panel);
    w.imgCompanyID->setObjectName("imgCompanyID");
    w.imgCompanyID->setAccessibleName("Company logo");
    w.imgCompanyID->setAlignment(Qt::AlignCenter);
    row->addWidget(w.imgCompanyID);
}

void IdentificationArea::buildStatusLine(QWidget* parent)
{
    TEConfigForm& w = window_;
    w.gbTopButtons = new QWidget(parent);
    w.gbTopButtons->setObjectName("gbTopButtons");
    auto* layout = new QHBoxLayout(w.gbTopButtons);
    layout->setContentsMargins(0, 0, 0, 0);
    w.StatusBar1 = new QStatusBar(w.gbTopButtons);
    w.StatusBar1->setObjectName("StatusBar1");
    w.StatusBar1->setSizeGripEnabled(false);
    // Each field is a bold, fixed-width label. Its object name is what statusField later finds it
    // by.
    auto field = [&w](const char* name, const char* text, int width) {
        QLabel* label = makeLabel(w.StatusBar1, name, text);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->setFixedWidth(width);
        w.StatusBar1->addWidget(label);
    };
    field("StatusBar1Field1", " Current Device: no device detected", 320);
    field("StatusBar1Field2", " Status: no device detected", 370);
    layout->addWidget(w.StatusBar1);
    w.gbTopButtons->hide();
}

QLabel* IdentificationArea::statusField(int field) const
{
    // Any number other than 1 selects field 2. For example, statusField(0) and statusField(3) both
    // return the second field.
    return window_.StatusBar1->findChild<QLabel*>(field == 1 ? "StatusBar1Field1" : "StatusBar1Field2");
}

std::string IdentificationArea::statusText(int field) const
{
    const QLabel* label = statusField(field);
    // An empty string when the label is not found.
    return label != nullptr ? label->text().toStdString() : std::string();
}

void IdentificationArea::setStatusText(int field, const std::string& text)
{
    // Does nothing when the label is not found.
    if (QLabel* label = statusField(field)) label->setText(qt(text));
}

// Leaves lblProdVersion and the status line alone. The view's statusField1 and statusField2 are
// not applied here.
void IdentificationArea::show(const IdentificationText& view)
{
    TEConfigForm& w = window_;
    w.lblModelNo->setText(qt(view.modelNo));
    w.lblModelDesc->setText(qt(view.modelDesc));
    w.lblTagNo->setText(qt(view.tagNo));
    // The tooltip is set only when the tag was not read, and cleared otherwise so an earlier one
    // does not stay.
    w.lblTagNo->setToolTip(view.tagNotRead ? QString::fromLatin1(controller::kNotReadTip) : QString());
    w.lblSerialNo->setText(qt(view.serialNo));
    w.lblCompanyName->setText(qt(view.companyName));
    w.lblUnitStatus->setText(qt(view.unitStatus));
    w.lblUnitStatus->setToolTip(QString());
    w.lblUnitStatus->setAccessibleDescription(QString());
    w.lblFirmware->setText(qt(view.firmware));
    setStatusColour(w.lblUnitStatus, view.unitError);
}

// Leaves the colour that show chose. A later show clears the tooltip and description set here.
void IdentificationArea::noteUnitStatus(const std::string& status, const std::string& explanation)
{
    window_.lblUnitStatus->setText(qt(status));
    window_.lblUnitStatus->setToolTip(qt(explanation));
    window_.lblUnitStatus->setAccessibleDescription(qt(explanation));
}

void IdentificationArea::setUnitPicture(const std::string& relative)
{
    const QPixmap picture = dialogs::programPicture(relative);
    // A picture that cannot be loaded leaves the current pixmap in place.
    if (picture.isNull()) return;
    const int height = kIdentificationHeight - 4;
    // Pictures are only ever scaled down, keeping their aspect ratio. For example, a 334×100
    // picture fits the 167×100 box at half size, giving 167×50. A 120×80 picture is shown as it
    // is.
    window_.imgUnitID->setPixmap(picture.height() > height || picture.width() > kUnitPictureWidth
                                     ? picture.scaled(kUnitPictureWidth, height, Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation)
                                     : picture);
}

void IdentificationArea::setCompanyLogo(const std::string& relative)
{
    const QPixmap logo = dialogs::programPicture(relative);
    // The logo is shown at its own size, unscaled.
    if (!logo.isNull()) window_.imgCompanyID->setPixmap(logo);
}

}  // namespace app
