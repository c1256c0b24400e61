// What the view shows when the tool could not start: a heading that says so and the failure
// text, which the user can select and copy.
#pragma once

#include "start_failure_text.h"

#include <QWidget>

namespace ktl {

class StartFailurePage : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *kHeading = kStartFailureHeading;

    // details is shown as plain text, whatever it contains.
    explicit StartFailurePage(const QString &details, QWidget *parent = nullptr);
};

} // namespace ktl
