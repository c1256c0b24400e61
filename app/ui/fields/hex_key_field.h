// The inline editor of the six-digit hex encryption key: hex digits only, shown in capitals in a
// monospace font, and every change reported to the owner as a key or an error.
//
// The owner creates the field once and calls setState on every refresh. setState is cheap: it
// keeps the typed text while the identity stays the same (the owner changes the identity when the
// key is replaced as a whole, for example by applying a preset), and only recolours.
//
//     auto *key = new HexKeyField(
//         "Encryption (hex)", [&](const QString &key) { /* store key */ },
//         [&](const std::optional<QString> &message) { /* record or clear the error */ });
//     key->setState(working.encryption, reference.encryption, QString("enc-%1").arg(generation));
#pragma once

#include "inline_field.h"

namespace ktl {

class HexKeyField : public InlineField {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const QString &key)>;

    HexKeyField(const QString &caption, ChangeHandler onChange, ErrorHandler onError,
                QWidget *parent = nullptr);

    // The owner's current key and the key it is compared with. A new identity starts the text
    // from value, as it is; the same identity keeps the typed text, valid or not.
    void setState(const QString &value, const QString &comparison, const QString &identity);

protected:
    void userEdited(const QString &text) override;

private:
    void refresh();

    ChangeHandler m_onChange;
    ErrorHandler m_onError;
    QString m_value;
    QString m_comparison;
};

} // namespace ktl
