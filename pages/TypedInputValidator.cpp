/*
 * Refuses a typed change that lengthens an edit past its limit or adds non-digit characters to a
 * digits-only edit, judging each change against the edit's current text.
 */
#include "pages/TypedInputValidator.h"

#include <QLineEdit>

#include <algorithm>

namespace {

qsizetype nonDigits(const QString& text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isDigit(); });
}

}  // namespace

TypedInputValidator::TypedInputValidator(QLineEdit* edit, int maxLength, bool digitsOnly)
    : QValidator(edit), edit_(edit), maxLength_(maxLength), digitsOnly_(digitsOnly)
{
}

QValidator::State TypedInputValidator::validate(QString& input, int& /*position*/) const
{
    // While validating, the edit still holds the text before the change.
    const QString before = edit_->text();
    if (input == before) return Acceptable;
    // Example: with a limit of 4 and the text "12345" set by the program, "1234" passes but
    // "12346" is refused.
    if (input.size() > maxLength_ && input.size() >= before.size()) return Invalid;
    if (digitsOnly_ && nonDigits(input) > nonDigits(before)) return Invalid;
    return Acceptable;
}
