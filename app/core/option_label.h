// The text a drop-down shows for an option value: the library's values are terse codes, and a
// value the library does not know (a number from a preset, say) must still read as something.
#pragma once

#include <QString>

namespace ktl {

// "MED" → "MEDIUM", "BOOST_LOW" → "+3" and the like; a whole number such as "7" →
// "Unknown (7)"; anything else unchanged.
QString optionLabel(const QString &value);

} // namespace ktl
