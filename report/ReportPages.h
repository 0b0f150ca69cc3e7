// The as-left report on paper: an A4 document with a header and the page
// number on every page, its tables laid out row by row with the painter (a
// table of 2000 rows takes the text engine seconds). Qt Gui only, so the
// command line can write it without a window.
#pragma once

#include "report/ReportContent.h"

#include <string>

class QPagedPaintDevice;

namespace report {

// Lays the report out on `device`'s pages (a PDF writer, a printer): a title,
// the identity, then one titled table per menu whose heading repeats on a new page.
// False when the device took no pages (a printer that refused the job).
bool paintReport(const ReportContent& content, QPagedPaintDevice& device);

// The report as a PDF file, written aside and renamed into place; false with
// errno telling why when the file could not be written.
bool writeReportPdf(const ReportContent& content, const std::string& path);

// The PDF's bytes, for a stream of the caller's own.
std::string reportPdfBytes(const ReportContent& content);

}  // namespace report
