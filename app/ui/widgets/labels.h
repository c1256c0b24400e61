// Labels that always show their text as plain text: unit names, problems and refusal reasons
// come from outside and must never be read as markup.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace ktl {

QLabel *plainLabel(const QString &text = {}, QWidget *parent = nullptr);

// A dialog's title inside the dialog, larger and bold.
QLabel *headingLabel(const QString &text, QWidget *parent = nullptr);

// A section caption: shown in capitals, small, grey and spaced out; the text keeps its case.
QLabel *captionLabel(const QString &text, QWidget *parent = nullptr);

// Large text for the values the panels show.
void makeValueFont(QWidget *widget);

} // namespace ktl
