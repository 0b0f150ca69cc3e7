#include "report/ReportPages.h"

#include "platform/AtomicFile.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <cmath>

namespace report {
namespace {

QString html(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

const char* const kTitle = "As-left configuration report";
const char* const kDiffersNote = "* the value differs from the model's default configuration";

// The line at the top of every page: whose instrument and which.
QString pageHeader(const ReportContent& content)
{
    QStringList parts{QString::fromLatin1(kTitle)};
    for (const auto& [label, value] : content.identity)
        if (label == "Model" || label == "Serial number") parts << QString::fromStdString(label + " " + value);
    if (!content.company.empty()) parts << QString::fromStdString(content.company);
    if (!content.location.empty()) parts << QString::fromStdString(content.location);
    return parts.join(QStringLiteral(" \u2013 "));
}

}  // namespace

QString reportHtml(const ReportContent& content)
{
    QString out;
    out.reserve(256 * 1024);
    out += QStringLiteral("<html><body><h2>%1</h2>").arg(QString::fromLatin1(kTitle));
    out += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    const auto headerRow = [&out](const char* label, const std::string& value) {
        out += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(QString::fromLatin1(label), html(value));
    };
    headerRow("Company", content.company);
    headerRow("Location", content.location);
    for (const auto& [label, value] : content.identity) headerRow(label.c_str(), value);
    headerRow("Date", content.dateTime);
    headerRow("Tool", content.toolVersion);
    out += QStringLiteral("</table><p><i>%1</i></p>").arg(QString::fromLatin1(kDiffersNote));

    for (const ReportMenu& menu : content.menus) {
        out += QStringLiteral("<h3>%1</h3>").arg(html(menu.title));
        out += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                              "style=\"border-collapse: collapse; border-color: #808080\">"
                              "<thead><tr bgcolor=\"#e0e0e0\"><th width=\"45%\" align=\"left\">Parameter</th>"
                              "<th width=\"35%\" align=\"left\">Value</th><th width=\"16%\" align=\"left\">Unit</th>"
                              "<th width=\"4%\"></th></tr></thead>");
        for (const ReportRow& row : menu.rows) {
            out += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td align=\"center\">%4</td></tr>")
                       .arg(html(row.caption), html(row.value), html(row.unit),
                            row.differsFromDefault ? QStringLiteral("*") : QString());
        }
        out += QStringLiteral("</table>");
    }
    out += QStringLiteral("</body></html>");
    return out;
}

void paintReport(const ReportContent& content, QPagedPaintDevice& device)
{
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    // Measured at the device's resolution, so what is laid out is what is painted.
    document.documentLayout()->setPaintDevice(&device);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.5);
    // Ligatures would put "ﬁ" where the reader searches for "fi" in the PDF; any letter spacing turns them off.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    document.setDefaultFont(font);
    document.setHtml(reportHtml(content));

    const QRectF paper = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    const double headerHeight = 10 * dotsPerMm;
    const double footerHeight = 8 * dotsPerMm;
    const QSizeF body(paper.width(), paper.height() - headerHeight - footerHeight);
    document.setPageSize(body);
    const int pages = document.pageCount();

    QPainter painter(&device);
    QFont small = font;
    small.setPointSizeF(7.5);
    const QString header = pageHeader(content);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) device.newPage();
        painter.setFont(small);
        painter.setPen(Qt::darkGray);
        const QRectF headerRect(0, 0, body.width(), headerHeight - 2 * dotsPerMm);
        painter.drawText(headerRect, Qt::AlignLeft | Qt::AlignBottom, header);
        painter.drawLine(QPointF(0, headerHeight - 1.5 * dotsPerMm), QPointF(body.width(), headerHeight - 1.5 * dotsPerMm));
        const QRectF footerRect(0, paper.height() - footerHeight + 2 * dotsPerMm, body.width(), footerHeight - 2 * dotsPerMm);
        painter.drawText(footerRect, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(content.dateTime));
        painter.drawText(footerRect, Qt::AlignRight | Qt::AlignTop,
                         QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));

        painter.save();
        painter.translate(0, headerHeight - page * body.height());
        const QRectF visible(0, page * body.height(), body.width(), body.height());
        painter.setClipRect(visible);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = visible;
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

std::string reportPdfBytes(const ReportContent& content)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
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
    return platform::writeFileAtomically(path, reportPdfBytes(content));
}

}  // namespace report
