// The choice editor of a general setting: the option values in the library's order, each shown
// by its option label, plus the current value as a last entry when it is not among them. The
// shown value is cyan when it equals the unit's and green when it differs.
#pragma once

#include "page_dropdown.h"

#include <QStringList>

#include <functional>

namespace ktl {

class SettingDropdown : public PageDropdown {
    Q_OBJECT

public:
    using ChangeHandler = std::function<void(const QString &value)>;

    // onChange gets the value of every entry the user chooses.
    SettingDropdown(const QString &caption, ChangeHandler onChange, QWidget *parent = nullptr);

    // Rebuilds the entries only when they change, so a refresh that changes nothing costs
    // next to nothing.
    void setState(const QString &value, const QString &comparison, const QStringList &choices);

    // The option values of the entries, in order.
    const QStringList &values() const { return m_values; }

private:
    void chosen(int index);

    ChangeHandler m_onChange;
    QStringList m_values;
};

} // namespace ktl
