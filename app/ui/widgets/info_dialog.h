// The information dialog every flow uses to report: a title, lines of plain text one below the
// other (scrolling when there are many) and one "OK" button, drawn inside the window it reports
// on.
#pragma once

#include "overlay_dialog.h"

#include <QStringList>

#include <string>
#include <vector>

namespace ktl {

class InfoDialog : public OverlayDialog {
    Q_OBJECT

public:
    // host: the window to draw it in; without one it is a window of its own.
    InfoDialog(QWidget *host, const QString &title, const QStringList &lines);
};

// The core's lines (UTF-8) as the dialogs take them.
QStringList toStringList(const std::vector<std::string> &lines);

// Opens the dialog modally over context's window and returns once it is closed.
void showInfoDialog(QWidget *context, const QString &title, const QStringList &lines);

} // namespace ktl
