/*
 * Gives the application its dark look and offers helpers that restyle single widgets. applyTheme
 * sets style, palette and font on the application, and widgets take their defaults from there. The
 * helpers for single widgets work on a copy of the widget's current palette or font and write it
 * back, so whatever they don't touch keeps its value. Sizes are scaled from the font at hand
 * rather than fixed, so they follow the application font.
 */
#include "theme.h"

#include "focus_ring_style.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QPushButton>
#include <QStyleFactory>
#include <QWidget>

namespace ktl {

namespace {

constexpr QRgb kWindow = 0xFF1E1F22;
constexpr QRgb kBase = 0xFF141517;
constexpr QRgb kAlternateBase = 0xFF26282C;
constexpr QRgb kButton = 0xFF2C2E33;
constexpr QRgb kText = 0xFFEDEDED;
constexpr QRgb kDisabledText = 0xFF6E7076;
constexpr QRgb kDisabledButton = 0xFF232428;
constexpr QRgb kTooltip = 0xFF2C2E33;

// Below this the large value texts of the panels get too small to read on a stage.
constexpr qreal kMinimumPointSize = 10.0;

QPalette darkPalette()
{
    QPalette p;
    // Without a colour group, setColor fills the active, inactive and disabled groups alike.
    p.setColor(QPalette::Window, QColor::fromRgb(kWindow));
    p.setColor(QPalette::WindowText, QColor::fromRgb(kText));
    p.setColor(QPalette::Base, QColor::fromRgb(kBase));
    p.setColor(QPalette::AlternateBase, QColor::fromRgb(kAlternateBase));
    p.setColor(QPalette::ToolTipBase, QColor::fromRgb(kTooltip));
    p.setColor(QPalette::ToolTipText, QColor::fromRgb(kText));
    p.setColor(QPalette::PlaceholderText, QColor::fromRgb(kMutedColour));
    p.setColor(QPalette::Text, QColor::fromRgb(kText));
    p.setColor(QPalette::Button, QColor::fromRgb(kButton));
    p.setColor(QPalette::ButtonText, QColor::fromRgb(kText));
    p.setColor(QPalette::BrightText, QColor::fromRgb(kInvalidColour));
    p.setColor(QPalette::Highlight, QColor::fromRgb(kAccentColour));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, QColor::fromRgb(kAccentColour));
    p.setColor(QPalette::LinkVisited, QColor::fromRgb(kAccentColour));
    // The bevel shades are derived from the button colour, so they follow when it changes: its
    // brightness of 51 becomes about 76 for Light, 64 for Midlight, 41 for Mid and 34 for Dark.
    p.setColor(QPalette::Light, QColor::fromRgb(kButton).lighter(150));
    p.setColor(QPalette::Midlight, QColor::fromRgb(kButton).lighter(125));
    p.setColor(QPalette::Mid, QColor::fromRgb(kButton).darker(125));
    p.setColor(QPalette::Dark, QColor::fromRgb(kButton).darker(150));
    p.setColor(QPalette::Shadow, Qt::black);

    // Must come after the calls above, which would otherwise overwrite the disabled group again.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::HighlightedText, QPalette::PlaceholderText})
        p.setColor(QPalette::Disabled, role, QColor::fromRgb(kDisabledText));
    p.setColor(QPalette::Disabled, QPalette::Button, QColor::fromRgb(kDisabledButton));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor::fromRgb(kDisabledText));
    p.setColor(QPalette::Disabled, QPalette::Base, QColor::fromRgb(kWindow));
    return p;
}

} // namespace

QStringList loadFontsFrom(const QString &folder)
{
    QStringList families;
    const QDir dir(folder);
    // Sorted by name, so the fonts load in the same order on each run; a missing folder gives an
    // empty list and no families.
    for (const QString &name : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
        // A file Qt can't load gives the id -1, which has no families, so it is passed over and
        // the rest still load.
        const int id = QFontDatabase::addApplicationFont(dir.filePath(name));
        // Several files can belong to one family, such as a regular and a bold cut; the family is
        // listed once.
        for (const QString &family : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(family))
                families.append(family);
    }
    return families;
}

void applyTheme(QApplication &app)
{
    // The theme's fonts ship with the program where the system may not have them (Windows).
    loadFontsFrom(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    // The application takes ownership of the new style, which in turn owns the Fusion style it
    // wraps.
    app.setStyle(new FocusRingStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    app.setPalette(darkPalette());

    QFont font = app.font();
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    // A font sized in pixels reports -1 points and is left as it is. A size of 9 points is raised
    // to 10, while 12 stays.
    if (font.pointSizeF() > 0 && font.pointSizeF() < kMinimumPointSize)
        font.setPointSizeF(kMinimumPointSize);
    app.setFont(font);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    const QPalette current = widget->palette();
    // Setting a palette triggers a change event and a repaint, so a call that repeats the present
    // colour ends here.
    if (current.color(QPalette::Active, QPalette::WindowText) == colour &&
        current.color(QPalette::Inactive, QPalette::WindowText) == colour &&
        current.color(QPalette::Active, QPalette::ButtonText) == colour &&
        current.color(QPalette::Active, QPalette::Text) == colour)
        return;
    QPalette p = current;
    // The disabled group is left alone, so a disabled widget still looks greyed out. The colour
    // goes into three roles because labels, buttons and input fields each draw their text with a
    // different one.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, colour);
        p.setColor(group, QPalette::ButtonText, colour);
        p.setColor(group, QPalette::Text, colour);
    }
    widget->setPalette(p);
}

void applyPrimaryStyle(QPushButton *button)
{
    QPalette p = button->palette();
    // A disabled primary button keeps the ordinary disabled colours and differs only by its bold
    // text.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Button, QColor::fromRgb(kAccentColour));
        p.setColor(group, QPalette::ButtonText, Qt::black);
    }
    button->setPalette(p);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
}

QColor textColour(const QWidget *widget)
{
    // Reads the active group whatever state the widget is in, so the answer is the same while it
    // is disabled or its window is in the background.
    return widget->palette().color(QPalette::Active, QPalette::WindowText);
}

QFont scaledFont(const QFont &font, qreal factor)
{
    QFont scaled = font;
    // A QFont is sized in points or in pixels, and the unit not in use reads -1, so the one in use
    // is scaled. Pixel sizes are whole and must stay above zero: 12 pixels at 0.8 give 9.6,
    // rounded to 10.
    if (font.pointSizeF() > 0)
        scaled.setPointSizeF(font.pointSizeF() * factor);
    else
        scaled.setPixelSize(qMax(1, qRound(font.pixelSize() * factor)));
    return scaled;
}

} // namespace ktl
