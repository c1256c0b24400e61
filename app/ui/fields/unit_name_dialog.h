// Asks for a unit's new name: 1 to 15 letters, digits, "-" or "_", and none that the owner's
// check refuses (another unit's number or serial number). A name the unit already has is shown
// as it is, even with other characters, and must be corrected before it can be entered.
#pragma once

#include "single_field_dialog.h"

#include <functional>
#include <optional>
#include <string>

namespace ktl {

class UnitNameDialog : public SingleFieldDialog {
    Q_OBJECT
public:
    // Why a name that follows the rule still cannot be taken, or nothing when it can.
    using NameCheck = std::function<std::optional<std::string>(const std::string &name)>;

    UnitNameDialog(QWidget *parent, const QString &initial, NameCheck nameCheck = {});

    // Opens the dialog modally over parent's window; the entered name, or none when the user
    // cancelled.
    static std::optional<QString> ask(QWidget *parent, const QString &initial,
                                      NameCheck check = {});

    // The entered name once the dialog was confirmed, none otherwise.
    std::optional<QString> name() const;

    void setVisible(bool visible) override;

private:
    void check();

    NameCheck m_check;
};

} // namespace ktl
