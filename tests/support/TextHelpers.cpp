/*
 * Text helpers built on std::string searches and stream reads, with no state kept between calls.
 */
#include "support/TextHelpers.h"

#include <fstream>
#include <sstream>

namespace testsupport {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    // Each search restarts after the whole match, so "aaa" holds "aa" once, not twice.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each '\n' but keeps a '\r' before it; a last line without a line end is kept,
    // and a trailing line end adds no empty line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace testsupport
