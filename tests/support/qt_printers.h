// Readable GoogleTest failure messages for Qt values.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <ostream>

// Writes strings, lists and colours as text through overloads that GoogleTest finds by
// argument-dependent lookup, so they must stay in the global namespace beside Qt's types.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// HexArgb includes the alpha, so colours that differ only in opacity print differently.
inline void PrintTo(const QColor &colour, std::ostream *out)
{
    *out << colour.name(QColor::HexArgb).toStdString();
}

inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '{';
    for (const QString &text : texts)
        *out << ' ' << '"' << text.toStdString() << '"';
    *out << " }";
}
