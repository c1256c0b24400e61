// A conflict in the words of the channel table's tooltip and the command line.
#include "frequency_check.h"
#include "frequency_list.h"

namespace ktl {

namespace {

// The spaces around the sign belong to the constant, so operands are appended bare.
constexpr const char *kTimes = " \u00d7 ";
constexpr const char *kMinus = " \u2212 ";

// An index past the end of the carriers gives "?" instead of a read out of bounds. No unit is
// added here, which keeps formulas short.
void appendFrequency(std::string &text, std::size_t index, std::span<const std::uint32_t> carriers)
{
    text += index < carriers.size() ? mhzText(carriers[index]) : std::string("?");
}

// Here i is a position in the conflict's sources, and the value found there is the index into
// carriers; either lookup may fall back to "?".
void appendSource(std::string &text, const Conflict &conflict, std::size_t i,
                  std::span<const std::uint32_t> carriers)
{
    if (i < conflict.sources.size())
        appendFrequency(text, conflict.sources[i], carriers);
    else
        text += '?';
}

// A carrier without a label is named by its frequency.
void appendLabel(std::string &text, std::size_t index, std::span<const std::uint32_t> carriers,
                 std::span<const std::string> labels)
{
    // The labels may be fewer than the carriers, or empty altogether.
    if (index < labels.size() && !labels[index].empty()) {
        text += labels[index];
        return;
    }
    appendFrequency(text, index, carriers);
    text += " MHz";
}

} // namespace

// Made by appending to one string: the window's check makes thousands of these on every change.
std::string conflictText(const Conflict &conflict, std::span<const std::uint32_t> carriersKhz,
                         std::span<const std::string> labels, std::string_view hitName)
{
    std::string text;
    text.reserve(128);
    switch (conflict.kind) {
    // Spacing has no formula: its product is the source's own frequency, so the text starts with
    // that.
    case ConflictKind::Spacing:
        break;
    // Source order matters: the multiplied carrier comes first, the subtracted one second. Sources
    // at 500000 and 500400 kHz give 2 × 500000 − 500400 = 499600.
    case ConflictKind::Im3:
        text += '2';
        text += kTimes;
        appendSource(text, conflict, 0, carriersKhz);
        text += kMinus;
        appendSource(text, conflict, 1, carriersKhz);
        text += " = ";
        break;
    case ConflictKind::Im5:
        text += '3';
        text += kTimes;
        appendSource(text, conflict, 0, carriersKhz);
        text += kMinus;
        text += '2';
        text += kTimes;
        appendSource(text, conflict, 1, carriersKhz);
        text += " = ";
        break;
    case ConflictKind::Im3x3:
        appendSource(text, conflict, 0, carriersKhz);
        text += " + ";
        appendSource(text, conflict, 1, carriersKhz);
        text += kMinus;
        appendSource(text, conflict, 2, carriersKhz);
        text += " = ";
        break;
    }
    // Taken from the record, not worked out from the operands above, so a "?" among them leaves it
    // unchanged.
    text += mhzText(conflict.productKhz);
    text += " MHz, ";
    // The offset is a distance without sign: the text does not tell which side of the carrier the
    // product falls on.
    text += mhzText(conflict.offsetKhz);
    text += " MHz from ";
    text += hitName;
    text += " (";
    for (std::size_t i = 0; i < conflict.sources.size(); ++i) {
        if (i > 0)
            text += ", ";
        appendLabel(text, conflict.sources[i], carriersKhz, labels);
    }
    text += ')';
    return text;
}

} // namespace ktl
