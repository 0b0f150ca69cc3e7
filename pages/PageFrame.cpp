/*
 * Builds a page's fixed skeleton in the constructor: a header with the title, the command bar and
 * a hidden line-control row; a hidden note for an empty page; and a scroll area over the flow
 * panel that holds the settings boxes. Each build adds boxes through addBox, which records them so
 * that removeBoxes can take them all away again; the header and the note stay. Command buttons
 * made here send their clicks to the page's PageButtonClick, wherever they sit.
 */
#include "pages/PageFrame.h"

#include "definitions/Parameterclass.h"
#include "pages/FlowLayout.h"
#include "pages/Tabviewclass.h"
#include "platform/ProgramDirectory.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

PageFrame::PageFrame(TabView& page, const std::string& caption) : page_(page)
{
    // The page itself gets the outer column, so it must have no layout of its own yet.
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(&page);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(13, 8, 13, 0);
    auto* headerRow = new QHBoxLayout;
    headerColumn->addLayout(headerRow);
    auto* titleLabel = new QLabel(QString::fromLocal8Bit(caption), header);
    titleLabel->setObjectName("titleLabel");
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSize(12);
    titleLabel->setFont(titleFont);
    titleLabel->setFixedHeight(30);
    headerRow->addWidget(titleLabel, 1);
    commandBar_ = new QWidget(header);
    commandBar_->setObjectName("commandBar");
    commandLayout_ = new QHBoxLayout(commandBar_);
    commandLayout_->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(commandBar_, 0, Qt::AlignRight);
    // The line-control buttons of a loading controller get a row of their own.
    lineControlBar_ = new QWidget(header);
    lineControlBar_->setObjectName("lineControlBar");
    lineLayout_ = new QHBoxLayout(lineControlBar_);
    lineLayout_->setContentsMargins(0, 0, 0, 0);
    // The stretch stays the last item of the row, because addCommandButton inserts each button
    // before it.
    lineLayout_->addStretch(1);
    lineControlBar_->hide();
    headerColumn->addWidget(lineControlBar_);
    column->addWidget(header);

    emptyNote_ = new QLabel(&page);
    emptyNote_->setObjectName("emptyNote");
    emptyNote_->setWordWrap(true);
    emptyNote_->setContentsMargins(13, 8, 13, 0);
    emptyNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    emptyNote_->hide();
    column->addWidget(emptyNote_);

    scrollArea_ = new QScrollArea(&page);
    scrollArea_->setObjectName("scrollArea");
    scrollArea_->setAccessibleName(QString::fromLocal8Bit(caption) + " settings");
    scrollArea_->setFrameShape(QFrame::NoFrame);
    // A resizable panel with no sideways scrolling takes the viewport's width, so the flow layout
    // wraps boxes onto new lines instead of widening.
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flowPanel_ = new QWidget;
    flowPanel_->setObjectName("flowPanel");
    flowLayout_ = new FlowLayout(flowPanel_, 8, TabView::kBoxGap);
    scrollArea_->setWidget(flowPanel_);
    column->addWidget(scrollArea_, 1);
}

QGroupBox* PageFrame::addBox(const Parameter& parameter, bool fullWidth)
{
    auto* box = new QGroupBox(QString::fromLocal8Bit(parameter.text), flowPanel_);
    box->setObjectName(QString::fromLocal8Bit("box" + parameter.name));
    box->setProperty(TabView::kHint, QString::fromLocal8Bit(parameter.name));
    box->setFixedWidth(fullWidth ? TabView::kFullWidth : TabView::kHalfWidth);
    addBox(box);
    return box;
}

void PageFrame::addBox(QGroupBox* box)
{
    flowLayout_->addWidget(box);
    boxes_.push_back(box);
}

void PageFrame::removeBoxes()
{
    for (QGroupBox* box : boxes_) {
        flowLayout_->removeWidget(box);
        box->hide();
        box->deleteLater();
    }
    // The pointers are dropped now, before the deletions run, so a later build starts from an
    // empty list.
    boxes_.clear();
}

QPushButton* PageFrame::addCommandButton(QWidget* parent, const char* name, const char* caption, const char* picture)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    if (picture != nullptr) {
        // A picture that is missing or unreadable leaves the button without one.
        const QPixmap glyph(QString::fromLocal8Bit(platform::programPath(picture)));
        if (!glyph.isNull()) button->setIcon(QIcon(glyph));
    }
    // A button in any other parent, such as a box, is placed by the caller.
    if (parent == commandBar_) commandLayout_->addWidget(button);
    if (parent == lineControlBar_) {
        // Inserting at count - 1 keeps the buttons in the order they were made: [stretch] becomes
        // [A, stretch], then [A, B, stretch].
        lineLayout_->insertWidget(lineLayout_->count() - 1, button);
        lineControlBar_->show();
    }
    TabView* page = &page_;
    // With the page as context, the connection ends when the page is destroyed.
    QObject::connect(button, &QPushButton::clicked, page, [page, button] { page->PageButtonClick(button); });
    return button;
}

void PageFrame::showEmptyNote(const std::string& text)
{
    if (text.empty()) {
        emptyNote_->hide();
        return;
    }
    emptyNote_->setText(QString::fromLocal8Bit(text));
    emptyNote_->show();
}
