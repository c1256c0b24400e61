// What "Find frequencies…" found when conflicts are left on the air with it: the find's message
// and the count of channels in conflict before and after, with "Keep the old frequencies" (which
// has the focus, so that a reflexive Enter changes nothing) and "Take the new frequencies".
#pragma once

#include "overlay_dialog.h"

#include <QStringList>

namespace ktl {

class FindResultDialog : public OverlayDialog {
    Q_OBJECT

public:
    FindResultDialog(QWidget *host, const QStringList &lines);

    // Opens the dialog modally over context's window; true only for "Take the new frequencies".
    static bool askToTake(QWidget *context, const QStringList &lines);
};

} // namespace ktl
