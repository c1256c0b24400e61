/*
 * Counts and cuts text at grapheme boundaries, not at QChar units.
 */
#include "user_characters.h"

#include <QTextBoundaryFinder>

namespace ktl {

int characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // At the end of the text the finder returns -1, so empty text counts 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString firstCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        // For "e", a combining accent and "x", a count of 1 sets end to 2.
        end = next;
    }
    return text.left(end);
}

} // namespace ktl
