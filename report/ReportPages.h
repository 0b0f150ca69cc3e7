// The as-left report on paper: an A4 document with a header and the page
// number on every page, laid out by Qt's text engine. Qt Gui only, so the
// command line can write it without a window.
#pragma once

#include "controller/ReportContent.h"

#include <QString>

#include <string>

class QPagedPaintDevice;

namespace report {

// The report's body as the text engine takes it: a heading, the identity
// table, then one titled table per menu whose header row repeats on a new page.
QString reportHtml(const ReportContent& content);

// Lays the report out on `device`'s pages (a PDF writer, a printer).
void paintReport(const ReportContent& content, QPagedPaintDevice& device);

// The report as a PDF file, written aside and renamed into place; false with
// errno telling why when the file could not be written.
bool writeReportPdf(const ReportContent& content, const std::string& path);

// The PDF's bytes, for a stream of the caller's own.
std::string reportPdfBytes(const ReportContent& content);

}  // namespace report
