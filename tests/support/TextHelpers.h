// Small questions tests ask of texts and files: does a text hold a part, how
// often, and what a file holds.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

bool has(const std::string& text, const std::string& part);
// Occurrences of `part` in `text` that do not overlap.
int countOf(const std::string& text, const std::string& part);
// A file's bytes as they are; "" when it cannot be read.
std::string readFile(const std::string& path);
// The text's lines, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace testsupport
