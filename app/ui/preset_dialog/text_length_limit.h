// Keeps a text field at a maximum number of characters, counted as the user sees them (an
// accented letter or an emoji is one). Typing at the limit is refused and a paste keeps only
// the part that fits; a character is never cut in half. A longer text set by the program stays
// as it is, and then no edit may make it longer.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace ktl {

class TextLengthLimit : public QValidator {
    Q_OBJECT

public:
    // Installs itself on the field and follows its text.
    TextLengthLimit(int maxCharacters, QLineEdit *field);

    // Replaces the field's text without limiting it.
    void setTextUnlimited(const QString &text);

    State validate(QString &input, int &pos) const override;

    static int characterCount(const QString &text);

private:
    int m_maxCharacters;
    QLineEdit *m_field;
    // The field's text before the edit under validation.
    QString m_accepted;
};

} // namespace ktl
