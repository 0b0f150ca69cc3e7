// Limits what the user types into an edit, the way the instrument's edits
// always behaved: a maximum length and, for whole numbers, digits only. Texts
// the program sets are never cut or refused (setText does not validate), and
// deleting from a text that is already too long stays possible.
#pragma once

#include <QValidator>

class QLineEdit;

class TypedInputValidator : public QValidator {
public:
    TypedInputValidator(QLineEdit* edit, int maxLength, bool digitsOnly);

    State validate(QString& input, int& position) const override;

    int maxLength() const { return maxLength_; }

private:
    QLineEdit* edit_;
    int maxLength_;
    bool digitsOnly_;
};
