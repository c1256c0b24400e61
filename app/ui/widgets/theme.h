// The application's look: Fusion with a dark palette and the accent colour, and the colours that
// carry meaning in every panel (equal to the unit, different from it, invalid, muted).
#pragma once

#include <QColor>
#include <QStringList>

class QApplication;
class QFont;
class QPushButton;
class QWidget;

namespace ktl {

// A value equal to the unit's; also the accent of the whole application.
inline constexpr QRgb kEqualColour = 0xFF00D2FF;
inline constexpr QRgb kAccentColour = kEqualColour;
// A value that differs from the unit's.
inline constexpr QRgb kDifferentColour = 0xFF00FF00;
// An invalid entry, or a value outside its allowed range.
inline constexpr QRgb kInvalidColour = 0xFFFF0000;
// Captions, placeholders and values without a comparison.
inline constexpr QRgb kMutedColour = 0xFFCCCCCC;
// A warning that is none of the above: a channel in frequency conflict (amber).
inline constexpr QRgb kWarningColour = 0xFFFFB000;

// Adds the fonts (*.ttf) of a folder to the application's fonts; gives their families. A missing
// folder adds nothing.
QStringList loadFontsFrom(const QString &folder);

// Fusion style with a focus ring on the focused button, the dark palette with its greyed disabled
// state, and the DejaVu fonts (those in the program's fonts/ folder first, where it ships them).
void applyTheme(QApplication &app);

// Sets the colour a widget draws its text in (labels, buttons, line edits alike). Does nothing
// when the colour is already set, so a refresh that changes nothing costs nothing.
void setTextColour(QWidget *widget, const QColor &colour);

// The filled look of the button that confirms a dialog; disabled it greys like any other.
void applyPrimaryStyle(QPushButton *button);

// The colour the widget's text is drawn in while it is enabled.
QColor textColour(const QWidget *widget);

// The given font scaled relative to its own size, so that every size follows the user's font
// and the screen's DPI.
QFont scaledFont(const QFont &font, qreal factor);

} // namespace ktl
