// The information dialog every flow uses to report: a title, lines of plain text one below the
// other (scrolling when there are many) and one "OK" button.
#pragma once

#include <QDialog>
#include <QStringList>

#include <string>
#include <vector>

namespace ktl {

class InfoDialog : public QDialog {
    Q_OBJECT

public:
    InfoDialog(QWidget *parent, const QString &title, const QStringList &lines);
};

// The core's lines (UTF-8) as the dialogs take them.
QStringList toStringList(const std::vector<std::string> &lines);

// Opens the dialog modally over context's window and returns once it is closed.
void showInfoDialog(QWidget *context, const QString &title, const QStringList &lines);

} // namespace ktl
