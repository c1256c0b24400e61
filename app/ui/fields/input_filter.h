// Limits what can be typed or pasted into a text field: each character is kept, replaced or
// dropped, then the text is cut to a maximum length. Installed as the field's validator, so the
// field never holds filtered-out text and the caret stays right after what the user typed.
#pragma once

#include <QValidator>

#include <functional>
#include <optional>

namespace ktl {

class InputFilter : public QValidator {
    Q_OBJECT
public:
    // Gives the character to keep in place of c, or none to drop it.
    using CharMap = std::function<std::optional<QChar>(QChar c)>;

    InputFilter(CharMap map, qsizetype maxLength, QObject *parent = nullptr);

    // Always acceptable: the input is rewritten instead of refused, so validity stays the
    // business of the editor that owns the field.
    State validate(QString &input, int &pos) const override;

private:
    CharMap m_map;
    qsizetype m_maxLength;
};

} // namespace ktl
