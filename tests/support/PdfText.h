// A PDF's text as a reader's tool extracts it (poppler's pdftotext), laid out
// in lines as on the page; every page ends with a form feed. Empty when the
// file is no PDF poppler reads.
#pragma once

#include <string>

namespace testsupport {

std::string pdfText(const std::string& pdfPath);

}  // namespace testsupport
