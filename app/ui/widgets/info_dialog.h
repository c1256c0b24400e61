// The information dialog every flow uses to report: a title, lines of plain text one below the
// other (scrolling when there are many) and one "OK" button.
#pragma once

#include <QDialog>
#include <QStringList>

namespace ktl {

class InfoDialog : public QDialog {
    Q_OBJECT

public:
    InfoDialog(QWidget *parent, const QString &title, const QStringList &lines);
};

// Opens the dialog modally over context's window and returns once it is closed.
void showInfoDialog(QWidget *context, const QString &title, const QStringList &lines);

} // namespace ktl
