// A conflict in the words of the channel table's tooltip and the command line.
#include "frequency_check.h"
#include "frequency_list.h"

namespace ktl {

namespace {

constexpr const char *kTimes = "\u00d7";
constexpr const char *kMinus = "\u2212";

std::string frequencyOf(std::size_t index, std::span<const std::uint32_t> carriers)
{
    return index < carriers.size() ? mhzText(carriers[index]) : std::string("?");
}

// A carrier without a label is named by its frequency.
std::string labelOf(std::size_t index, std::span<const std::uint32_t> carriers,
                    std::span<const std::string> labels)
{
    if (index < labels.size() && !labels[index].empty())
        return labels[index];
    return frequencyOf(index, carriers) + " MHz";
}

std::string source(const Conflict &conflict, std::size_t i, std::span<const std::uint32_t> carriers)
{
    return i < conflict.sources.size() ? frequencyOf(conflict.sources[i], carriers)
                                       : std::string("?");
}

} // namespace

std::string conflictText(const Conflict &conflict, std::span<const std::uint32_t> carriersKhz,
                         std::span<const std::string> labels, std::string_view hitName)
{
    const std::string minus = std::string(" ") + kMinus + " ";
    const std::string times = std::string(" ") + kTimes + " ";
    std::string text;
    switch (conflict.kind) {
    case ConflictKind::Spacing:
        break;
    case ConflictKind::Im3:
        text = "2" + times + source(conflict, 0, carriersKhz) + minus +
               source(conflict, 1, carriersKhz) + " = ";
        break;
    case ConflictKind::Im5:
        text = "3" + times + source(conflict, 0, carriersKhz) + minus + "2" + times +
               source(conflict, 1, carriersKhz) + " = ";
        break;
    case ConflictKind::Im3x3:
        text = source(conflict, 0, carriersKhz) + " + " + source(conflict, 1, carriersKhz) + minus +
               source(conflict, 2, carriersKhz) + " = ";
        break;
    }
    text += mhzText(conflict.productKhz) + " MHz, " + mhzText(conflict.offsetKhz) + " MHz from " +
            std::string(hitName) + " (";
    for (std::size_t i = 0; i < conflict.sources.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += labelOf(conflict.sources[i], carriersKhz, labels);
    }
    return text + ")";
}

} // namespace ktl
