/*
 * Runs poppler's pdftotext on a file through a shell pipe and gathers everything it writes.
 */
#include "support/PdfText.h"

#include <cstdio>

namespace testsupport {

std::string pdfText(const std::string& pdfPath)
{
    std::string text;
    std::string quoted = "'";
    // Single quotes around the path, with each quote inside it closed, escaped and reopened.
    for (char c : pdfPath) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    FILE* pipe = ::popen(("pdftotext -layout " + quoted + " - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
    return text;
}

}  // namespace testsupport
