// Text and number helpers shared by the library-file readers, the records, the
// configuration files and the pages. Texts are 8-bit; every number text uses "."
// as decimal separator whatever the process locale says.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace stringhelper {

// The maximal runs of characters not in `separators`; never an empty piece.
std::vector<std::string> split(const std::string& text, const std::string& separators);
// Replaces every `c` by `replacement` (which may be empty).
std::string replaceAll(const std::string& text, char c, const std::string& replacement);
bool contains(const std::string& text, const std::string& part);
// ASCII a-z only; other bytes stay.
std::string toUpper(const std::string& text);
// Drops trailing spaces, TABs, CRs and LFs.
std::string trimRight(const std::string& text);
std::string intToText(std::int32_t n);
// Leading white space, optional sign, digits up to the first other character;
// no digits give 0, a number beyond the 32-bit range saturates.
std::int32_t textToLong(const std::string& text);
// The integer shown with `decimals` digits after the point: 12345, 2 -> 123.45.
std::string formatScaled(std::int64_t n, int decimals, bool isUnsigned);
// The float's shortest 15-digit text cut (and rounded) to `decimals` digits.
std::string formatFloat(float x, int decimals);
// "12.5", "12,5" -> 12.5; anything else that is not sign + digits gives 0.
float parseDecimal(const std::string& text);
// parseDecimal on the first 8 characters, delivered as a double.
double parseShortDecimal(const std::string& text);

// "yyyy-MM-dd HH:nn:ss" for file headers.
std::string dateTimeText(const std::tm& time);
// "yyyyMMdd-HHnnss" for file names.
std::string fileStampText(const std::tm& time);
// The local date and time now.
std::tm localNow();

}  // namespace stringhelper
