// Construction and rebuilding of a page, and the helpers every builder shares.
#include "pages/Tabviewclass.h"

#include "controller/Datacontrollerclass.h"
#include "pages/FlowLayout.h"
#include "platform/ProgramDirectory.h"

#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

TabView::TabView(QWidget* owner, QStackedWidget* pageControl, DataController* controller_, bool /*firstPage*/,
                 bool /*deviceInfo*/, int menuNumber_, bool* refreshLink)
    : QWidget(owner), menuNumber(menuNumber_), controller(controller_), refreshFlag(refreshLink),
      pageControl_(pageControl)
{
    if (pageControl_ != nullptr) pageControl_->addWidget(this);
    const auto& titles = controller->device.menuTitles;
    const auto title = titles.find(menuNumber);
    caption = title != titles.end() ? title->second : std::string();
    setObjectName(QStringLiteral("page%1").arg(menuNumber));
    setProperty(kTag, menuNumber);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(13, 8, 13, 0);
    auto* headerRow = new QHBoxLayout;
    headerColumn->addLayout(headerRow);
    titleLabel = new QLabel(QString::fromLocal8Bit(caption), header);
    titleLabel->setObjectName("titleLabel");
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSize(12);
    titleLabel->setFont(titleFont);
    titleLabel->setFixedHeight(30);
    headerRow->addWidget(titleLabel, 1);
    commandBar = new QWidget(header);
    commandBar->setObjectName("commandBar");
    commandLayout_ = new QHBoxLayout(commandBar);
    commandLayout_->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(commandBar, 0, Qt::AlignRight);
    // The line-control buttons of a loading controller get a row of their own.
    lineControlBar = new QWidget(header);
    lineControlBar->setObjectName("lineControlBar");
    lineLayout_ = new QHBoxLayout(lineControlBar);
    lineLayout_->setContentsMargins(0, 0, 0, 0);
    lineLayout_->addStretch(1);
    lineControlBar->hide();
    headerColumn->addWidget(lineControlBar);
    column->addWidget(header);

    emptyNote = new QLabel(this);
    emptyNote->setObjectName("emptyNote");
    emptyNote->setWordWrap(true);
    emptyNote->setContentsMargins(13, 8, 13, 0);
    emptyNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    emptyNote->hide();
    column->addWidget(emptyNote);

    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName("scrollArea");
    scrollArea->setAccessibleName(QString::fromLocal8Bit(caption) + " settings");
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flowPanel = new QWidget;
    flowPanel->setObjectName("flowPanel");
    flowLayout_ = new FlowLayout(flowPanel, 8, kBoxGap);
    scrollArea->setWidget(flowPanel);
    column->addWidget(scrollArea, 1);

    sessionMode = controller->GetSessionMode();
    deviceButtonsAdded = false;
    clearButtonCount = 0;
    model618 = false;
    buildContent();
    if (sessionMode == SessionMode::smDevice) addCommandButtons();
    model618 = controller->device.modelCode == 618;
}

TabView::~TabView() = default;

void TabView::buildContent()
{
    ++buildCount_;
    timePicker = nullptr;
    datePicker = nullptr;
    if (caption == "Device Info" || caption == "Other")
        buildDevicePage();
    else if (caption == "Datalogging")
        buildDataloggingPage();
    else if (caption == "Linearization")
        buildLinearizationPage();
    else
        buildGenericPage();
    showEmptyNote();
    describeControls();
    ScheduleNotReadMarks();
}

void TabView::RebuildPage()
{
    // The page may be the one shown, or one behind it: painting is held back
    // instead of hiding it, so a page behind the shown one never comes up.
    setUpdatesEnabled(false);
    // A handler of one of these controls may be running: they go when control
    // returns to the event loop, and leave the layout at once.
    for (QGroupBox* box : boxes) {
        flowLayout_->removeWidget(box);
        box->hide();
        box->deleteLater();
    }
    boxes.clear();
    buildContent();
    setUpdatesEnabled(true);
}

QString TabView::hintOf(const QObject* control)
{
    return control != nullptr ? control->property(kHint).toString() : QString();
}

int TabView::tagOf(const QObject* control)
{
    const QVariant tag = control != nullptr ? control->property(kTag) : QVariant();
    return tag.isValid() ? tag.toInt() : -1;
}

Parameter* TabView::parameterOf(const QObject* control) const
{
    const QString hint = hintOf(control);
    return hint.isEmpty() ? nullptr : controller->FindParameter(hint.toStdString());
}

std::vector<Parameter*> TabView::parametersInPositionOrder() const
{
    return controller->ParametersInPageOrder(menuNumber);
}

std::int64_t TabView::valueOf(const std::string& name) const
{
    const Parameter* parameter = controller->FindParameter(name);
    return parameter != nullptr ? parameter->value : 0;
}

bool TabView::hasParameter(const std::string& name) const { return controller->FindParameter(name) != nullptr; }

void TabView::bind(QWidget* control, const std::string& name)
{
    control->setObjectName(QString::fromLocal8Bit(name));
    control->setProperty(kHint, QString::fromLocal8Bit(name));
}

void TabView::nameForScreenReaders(QWidget* control, const std::string& caption)
{
    control->setAccessibleName(QString::fromLocal8Bit(caption));
}

QGroupBox* TabView::addBox(const Parameter& parameter, bool fullWidth)
{
    auto* box = new QGroupBox(QString::fromLocal8Bit(parameter.text), flowPanel);
    box->setObjectName(QString::fromLocal8Bit("box" + parameter.name));
    box->setProperty(kHint, QString::fromLocal8Bit(parameter.name));
    box->setFixedWidth(fullWidth ? kFullWidth : kHalfWidth);
    flowLayout_->addWidget(box);
    boxes.push_back(box);
    return box;
}

QPushButton* TabView::addCommandButton(QWidget* parent, const char* name, const char* caption_, const char* picture)
{
    auto* button = new QPushButton(QString::fromLatin1(caption_), parent);
    button->setObjectName(QString::fromLatin1(name));
    if (picture != nullptr) {
        // A picture that is missing or unreadable leaves the button without one.
        const QPixmap glyph(QString::fromLocal8Bit(platform::programPath(picture)));
        if (!glyph.isNull()) button->setIcon(QIcon(glyph));
    }
    if (parent == commandBar) commandLayout_->addWidget(button);
    if (parent == lineControlBar) {
        lineLayout_->insertWidget(lineLayout_->count() - 1, button);
        lineControlBar->show();
    }
    connect(button, &QPushButton::clicked, this, [this, button] { PageButtonClick(button); });
    return button;
}

void TabView::showText(QLineEdit* edit, const std::string& text)
{
    const QString shown = QString::fromLocal8Bit(text);
    const QSignalBlocker blocker(edit);
    edit->setText(shown);
    edit->setProperty(kTyped, false);
}

void TabView::bindTyping(QLineEdit* edit, const char* keys)
{
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
        edit->setProperty(kTyped, true);
        ControlValueChanged(edit);
    });
    edit->setProperty("keys", keys);
    edit->installEventFilter(this);
}

void TabView::limitTyping(QLineEdit* edit, int maxLength, bool digitsOnly)
{
    edit->setProperty("typedMaxLength", maxLength);
    edit->setProperty("digitsOnly", digitsOnly);
}
