// The inline editor of a whole number with bounds, such as the delay in milliseconds: digits
// only, at most four, and every change reported to the owner as a number or an error.
//
// The owner creates the field once and calls setState on every refresh. setState is cheap: it
// keeps the typed text while the identity stays the same (the owner changes the identity when the
// value is replaced as a whole, for example by loading a unit's settings), and only recolours.
//
//     auto *delay = new NumberField(
//         "Delay (ms)", 0, 400, [&](int ms) { /* store ms */ },
//         [&](const std::optional<QString> &message) { /* record or clear the error */ });
//     delay->setState(working.delayMs, reference.delayMs, QString("delay-%1").arg(generation));
#pragma once

#include "inline_field.h"

namespace ktl {

class NumberField : public InlineField {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(int value)>;

    NumberField(const QString &caption, int lower, int upper, ChangeHandler onChange,
                ErrorHandler onError, QWidget *parent = nullptr);

    // The owner's current value and the value it is compared with. A new identity starts the
    // text from value; the same identity keeps the typed text, valid or not.
    void setState(int value, int comparison, const QString &identity);

protected:
    void userEdited(const QString &text) override;

private:
    std::optional<int> parse(const QString &text) const;
    void refresh();

    int m_lower;
    int m_upper;
    ChangeHandler m_onChange;
    ErrorHandler m_onError;
    int m_value = 0;
    int m_comparison = 0;
};

} // namespace ktl
