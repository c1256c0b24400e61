// Asks for a unit's new name: 1 to 15 letters, digits, "-" or "_". A name the unit already has
// is shown as it is, even with other characters, and must be corrected before it can be entered.
#pragma once

#include "single_field_dialog.h"

#include <optional>

namespace ktl {

class UnitNameDialog : public SingleFieldDialog {
    Q_OBJECT
public:
    UnitNameDialog(QWidget *parent, const QString &initial);

    // Opens the dialog modally over parent's window; the entered name, or none when the user
    // cancelled.
    static std::optional<QString> ask(QWidget *parent, const QString &initial);

    // The entered name once the dialog was confirmed, none otherwise.
    std::optional<QString> name() const;

    void setVisible(bool visible) override;

private:
    void check();
};

} // namespace ktl
