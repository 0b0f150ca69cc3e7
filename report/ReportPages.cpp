/*
 * Lays a ReportContent out on paged paint devices and writes it as an A4 PDF. PageLayout walks the
 * content twice with the same measurements: a first run without a painter only counts pages, and
 * the second paints them, so each footer can read "Page n of N". WrappedText measures and draws
 * every wrapped text, so a row is as tall as its tallest wrapped cell plus padding. Page breaks
 * keep a menu title with its table heading and first row, and repeat the heading on each continued
 * page. reportPdfBytes builds the PDF in memory, and writeReportPdf hands those bytes to an atomic
 * file write.
 */
#include "report/ReportPages.h"

#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <array>

namespace report {
namespace {

const char* const kTitle = "As-left configuration report";
const char* const kDiffersNote = "* the value differs from the model's default configuration";

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The line at the top of every page: whose instrument and which.
QString pageHeader(const ReportContent& content)
{
    // The header takes only the model and serial number from the identity and leaves out an empty
    // company or location, joining the parts with en dashes.
    QStringList parts{QString::fromLatin1(kTitle)};
    for (const auto& [label, value] : content.identity)
        if (label == "Model" || label == "Serial number") parts << text(label + " " + value);
    if (!content.company.empty()) parts << text(content.company);
    if (!content.location.empty()) parts << text(content.location);
    return parts.join(QStringLiteral(" \u2013 "));
}

// Lines of `text` no wider than `width`, broken between words where a word fits
// and inside one that is wider than the line itself.
class WrappedText {
public:
    WrappedText(const QString& text, const QFont& font, const QPaintDevice& device, double width,
                Qt::Alignment alignment = Qt::AlignLeft)
        : layout_(text, font, &device)
    {
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_.setTextOption(option);
        layout_.beginLayout();
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            line.setLineWidth(width);
            // Each line starts where the lines above it end, so height_ ends as the sum of their
            // heights.
            line.setPosition(QPointF(0, height_));
            height_ += line.height();
        }
        layout_.endLayout();
        // An empty text still measures one line of the font, so nothing laid out with it collapses
        // to no height.
        if (text.isEmpty()) height_ = QFontMetricsF(font, &device).height();
    }

    double height() const { return height_; }
    void draw(QPainter& painter, const QPointF& topLeft) const { layout_.draw(&painter, topLeft); }

private:
    QTextLayout layout_;
    double height_ = 0;
};

QFont reportFont(double points, bool bold = false, bool italic = false)
{
    // The style hint lets font matching fall back to another sans-serif face where this family is
    // missing.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    // Ligatures would put "ﬁ" where the reader searches for "fi" in the PDF; any letter spacing turns them off.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    return font;
}

// Lays the report out row by row on the device's pages: laid out once to count
// the pages (no painter), then again to paint them with "Page n of N".
class PageLayout {
public:
    PageLayout(const ReportContent& content, QPagedPaintDevice& device)
        : content_(content), device_(device), header_(pageHeader(content))
    {
        // The paint rectangle is the page inside its margins, in device pixels at the logical
        // resolution; every position below is measured from its top left corner.
        const QRectF paper = device.pageLayout().paintRectPixels(device.logicalDpiX());
        // Pixels per millimetre: at the PDF writer's 300 dpi, about 11.81.
        mm_ = device.logicalDpiX() / 25.4;
        width_ = paper.width();
        // A long company name or location takes more lines, on every page alike.
        top_ = std::max(10 * mm_, textHeight(header_, small_, width_) + 2 * mm_);
        // The footer lives in the 8 mm under bottom_.
        bottom_ = paper.height() - 8 * mm_;
        pageHeight_ = paper.height();
        // Fractions of the width for caption, value, unit and difference marker, summing to 1;
        // with reportPdfBytes's margins the 177 mm line gives about 79.7, 62.0, 28.3 and 7.1 mm.
        const double columns[] = {0.45, 0.35, 0.16, 0.04};
        double x = 0;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            columns_[i] = {x, columns[i] * width_};
            x += columns[i] * width_;
        }
    }

    // Returns the number of pages; paints them when `painter` is given.
    int run(QPainter* painter, int pages)
    {
        // With a null painter every step only measures and advances y_, so the counting run and
        // the painting run break pages at the same places.
        painter_ = painter;
        pages_ = pages;
        page_ = 0;
        startPage();
        paragraph(QString::fromLatin1(kTitle), reportFont(14, true), 2 * mm_);
        const auto identityRow = [this](const QString& label, const std::string& value) {
            const std::array<QString, 2> cells = {label, text(value)};
            plainRow(cells);
        };
        identityRow(QStringLiteral("Company"), content_.company);
        identityRow(QStringLiteral("Location"), content_.location);
        for (const auto& [label, value] : content_.identity) identityRow(text(label), value);
        identityRow(QStringLiteral("Date"), content_.dateTime);
        identityRow(QStringLiteral("Tool"), content_.toolVersion);
        y_ += 2 * mm_;
        paragraph(QString::fromLatin1(kDiffersNote), reportFont(8.5, false, true), 3 * mm_);

        for (const ReportMenu& menu : content_.menus) {
            const QFont titleFont = reportFont(10.5, true);
            // A title stays with its table's heading and first row.
            const double title = QFontMetricsF(titleFont, &device_).height() + mm_;
            const double first = menu.rows.empty() ? 0 : rowHeight(cellsOf(menu.rows.front()));
            // An empty menu adds no first row to this test.
            if (y_ + title + headingHeight() + first > bottom_) newPage();
            paragraph(text(menu.title), titleFont, mm_);
            heading();
            for (const ReportRow& row : menu.rows) {
                const std::array<QString, 4> cells = cellsOf(row);
                const double height = rowHeight(cells);
                // A row that overflows starts a new page, whose table opens again with the
                // heading.
                if (y_ + height > bottom_) {
                    newPage();
                    heading();
                }
                tableRow(cells, height, false);
            }
            y_ += 3 * mm_;
        }
        finishPage();
        // After the last finishPage, page_ is the number of pages this run used.
        return page_;
    }

private:
    struct Column {
        double x = 0;
        double width = 0;
    };

    // The fourth cell carries "*" for a value that differs from the default, as kDiffersNote
    // explains it.
    static std::array<QString, 4> cellsOf(const ReportRow& row)
    {
        return {text(row.caption), text(row.value), text(row.unit),
                row.differsFromDefault ? QStringLiteral("*") : QString()};
    }

    double padding() const { return 0.8 * mm_; }

    double textHeight(const QString& text, const QFont& font, double width) const
    {
        return WrappedText(text, font, device_, width).height();
    }

    // `text` wrapped to `box`'s width, from its top (or ending at its bottom).
    void drawText(const QRectF& box, const QString& text, const QFont& font, Qt::Alignment alignment = Qt::AlignLeft)
    {
        painter_->setFont(font);
        const WrappedText wrapped(text, font, device_, box.width(), alignment & Qt::AlignHorizontal_Mask);
        // With AlignBottom the wrapped block ends at the box's bottom edge however many lines it
        // takes; otherwise it starts at the top.
        const double y = alignment.testFlag(Qt::AlignBottom) ? box.bottom() - wrapped.height() : box.top();
        wrapped.draw(*painter_, QPointF(box.left(), y));
    }

    double rowHeight(const std::array<QString, 4>& cells) const
    {
        double height = 0;
        for (std::size_t i = 0; i < cells.size(); ++i)
            height = std::max(height, textHeight(cells[i], body_, columns_[i].width - 2 * padding()));
        return height + 2 * padding();
    }

    double headingHeight() const { return QFontMetricsF(bold_, &device_).height() + 2 * padding(); }

    void heading()
    {
        const std::array<QString, 4> cells = {QStringLiteral("Parameter"), QStringLiteral("Value"),
                                              QStringLiteral("Unit"), QString()};
        tableRow(cells, headingHeight(), true);
    }

    void tableRow(const std::array<QString, 4>& cells, double height, bool isHeading)
    {
        // In the counting run only the height is added.
        if (painter_ != nullptr) {
            painter_->setFont(isHeading ? bold_ : body_);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const QRectF cell(columns_[i].x, y_, columns_[i].width, height);
                if (isHeading) painter_->fillRect(cell, QColor(0xe0, 0xe0, 0xe0));
                // Each cell gets its own grey border, drawn over the heading's fill.
                painter_->setPen(QPen(QColor(0x80, 0x80, 0x80), 0.2 * mm_));
                painter_->drawRect(cell);
                painter_->setPen(Qt::black);
                const QRectF inside = cell.adjusted(padding(), padding(), -padding(), -padding());
                // Only the marker column is centred.
                drawText(inside, cells[i], isHeading ? bold_ : body_, i == 3 ? Qt::AlignHCenter : Qt::AlignLeft);
            }
        }
        y_ += height;
    }

    // A label and its value, without lines, as the report's head shows the instrument.
    void plainRow(const std::array<QString, 2>& cells)
    {
        const double labelWidth = 30 * mm_;
        // The label gets 30 mm in bold and the value the rest of the line; the taller of the two,
        // plus 0.6 mm, is the row's height.
        const double height = std::max(textHeight(cells[0], bold_, labelWidth),
                                       textHeight(cells[1], body_, width_ - labelWidth)) + 0.6 * mm_;
        if (y_ + height > bottom_) newPage();
        if (painter_ != nullptr) {
            painter_->setPen(Qt::black);
            drawText(QRectF(0, y_, labelWidth, height), cells[0], bold_);
            drawText(QRectF(labelWidth, y_, width_ - labelWidth, height), cells[1], body_);
        }
        y_ += height;
    }

    void paragraph(const QString& line, const QFont& font, double after)
    {
        const double height = textHeight(line, font, width_);
        if (y_ + height > bottom_) newPage();
        if (painter_ != nullptr) {
            painter_->setPen(Qt::black);
            drawText(QRectF(0, y_, width_, height), line, font);
        }
        y_ += height + after;
    }

    void startPage()
    {
        ++page_;
        y_ = top_;
    }

    void newPage()
    {
        finishPage();
        // Only the painting run asks the device for a page; counting just moves to the next page
        // number.
        if (painter_ != nullptr) device_.newPage();
        startPage();
    }

    // The header and the page number, on every page.
    void finishPage()
    {
        // Called as each page is left, so it draws over the page's body; in the counting run it
        // draws nothing.
        if (painter_ == nullptr) return;
        painter_->setPen(Qt::darkGray);
        // The header ends 2 mm above top_, so a header of several lines grows upward toward the
        // paper's top, with the rule between it and the body at top_ minus 1.5 mm.
        drawText(QRectF(0, 0, width_, top_ - 2 * mm_), header_, small_, Qt::AlignLeft | Qt::AlignBottom);
        painter_->setFont(small_);
        painter_->setPen(QPen(Qt::darkGray, 0.2 * mm_));
        painter_->drawLine(QPointF(0, top_ - 1.5 * mm_), QPointF(width_, top_ - 1.5 * mm_));
        // The footer runs from 2 mm below bottom_ to the paper's bottom, with the date on the left
        // and the page number on the right, its total taken from the counting run.
        const QRectF footer(0, bottom_ + 2 * mm_, width_, pageHeight_ - bottom_ - 2 * mm_);
        painter_->drawText(footer, Qt::AlignLeft | Qt::AlignTop, text(content_.dateTime));
        painter_->drawText(footer, Qt::AlignRight | Qt::AlignTop, QStringLiteral("Page %1 of %2").arg(page_).arg(pages_));
    }

    const ReportContent& content_;
    QPagedPaintDevice& device_;
    const QString header_;
    const QFont body_ = reportFont(8.5);
    const QFont bold_ = reportFont(8.5, true);
    const QFont small_ = reportFont(7.5);
    std::array<Column, 4> columns_;
    double mm_ = 1;
    double width_ = 0;
    double top_ = 0;
    double bottom_ = 0;
    double pageHeight_ = 0;
    double y_ = 0;
    int page_ = 0;
    int pages_ = 0;
    QPainter* painter_ = nullptr;
};

}  // namespace

bool paintReport(const ReportContent& content, QPagedPaintDevice& device)
{
    PageLayout layout(content, device);
    // The counting run comes first, so the painting run's footers know the total.
    const int pages = layout.run(nullptr, 0);
    QPainter painter(&device);
    // A painter that could not begin on the device means the device took no page.
    if (!painter.isActive()) return false;
    layout.run(&painter, pages);
    // Ending the painter decides the result of the whole report.
    return painter.end();
}

std::string reportPdfBytes(const ReportContent& content)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Left, top, right and bottom margins, in millimetres.
        writer.setPageMargins(QMarginsF(18, 15, 15, 12), QPageLayout::Millimeter);
        writer.setResolution(300);
        writer.setTitle(QString::fromLatin1(kTitle));
        writer.setCreator(QString::fromStdString(content.toolVersion));
        paintReport(content, writer);
    }
    return buffer.data().toStdString();
}

bool writeReportPdf(const ReportContent& content, const std::string& path)
{
    // The whole PDF is built in memory before anything touches path.
    return platform::writeFileAtomically(path, reportPdfBytes(content));
}

}  // namespace report
