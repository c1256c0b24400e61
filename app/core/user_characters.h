// Text length as the user sees it: a letter with its accents, or a flag, is one character, so a
// limit never splits one and a count matches what is on screen.
#pragma once

#include <QString>

namespace ktl {

int characterCount(const QString &text);

// The first `count` characters of text (all of it when it is shorter).
QString firstCharacters(const QString &text, int count);

} // namespace ktl
