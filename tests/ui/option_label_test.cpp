/*
 * Runs optionLabel over a table of inputs: known codes give their display texts, whole numbers are
 * shown as unknown, and other strings come back unchanged.
 */
#include "option_label.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it sits in the global namespace like
// QString.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace ktl {
namespace {

TEST(OptionLabel, ShowsKnownCodesByTheirTextsAndNumbersAsUnknown)
{
    // A lone sign, a blank, a decimal point or a non-ASCII digit keeps a text from counting as a
    // number, and codes match by exact case.
    const std::vector<std::pair<QString, QString>> cases = {
        {"MED", "MEDIUM"},
        {"FM_ANALOG", "FM Analog"},
        {"DIGITAL", "Digital"},
        {"NORMAL", "Normal"},
        {"BOOST_LOW", "+3"},
        {"BOOST_HIGH", "+6"},
        {"7", "Unknown (7)"},
        {"-3", "Unknown (-3)"},
        {"+12", "Unknown (+12)"},
        {"007", "Unknown (007)"},
        {"LOW", "LOW"},
        {"med", "med"},
        {"", ""},
        {"-", "-"},
        {"7a", "7a"},
        {" 7", " 7"},
        {"1.5", "1.5"},
        {"\u0667", "\u0667"},
    };
    for (const auto &[value, shown] : cases)
        EXPECT_EQ(optionLabel(value), shown) << value.toStdString();
}

} // namespace
} // namespace ktl
