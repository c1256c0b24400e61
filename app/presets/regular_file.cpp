#include "regular_file.h"

#include "outside_file.h"

#include <QFileInfo>

#include <limits>

namespace ktl {

RegularFileText readRegularFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    // The presets and rig files set no size of their own: what the disk holds is read.
    // (A qint64 count, as Qt reads them.)
    constexpr auto kNoLimit = static_cast<std::size_t>(std::numeric_limits<qint64>::max() - 1);
    OutsideFile file = readOutsideFile(path, kNoLimit, "a file");
    if (!file.bytes)
        return {RegularFileText::State::Unreadable, {}, QString::fromStdString(file.problem)};
    return {RegularFileText::State::Read, std::move(*file.bytes), {}};
}

} // namespace ktl
