// The title of a section of the page that folds away: a bold, spaced button with an arrow that
// shows and hides the section, and the muted summary beside it that stays in view when folded.
#pragma once

#include <QString>

class QLabel;
class QToolButton;
class QWidget;

namespace ktl {

// Checked (unfolded) at first; the caller shows and hides the section on toggled().
QToolButton *foldToggle(QWidget *parent, const QString &objectName, const QString &title,
                        const QString &accessibleName, const QString &toolTip);
// Plain text, smaller and muted, wrapping rather than pushing its neighbours out of the window.
QLabel *foldSummary(QWidget *parent, const QString &objectName);

} // namespace ktl
