// Reading a file the user names (a frequency list, a scanner's file) whole, up to the most such a
// file may hold, and only when it is a regular file: anything else (a FIFO, a device, a folder)
// is refused before a byte is read, so that a read never waits for a writer that does not come,
// and a file far too large is refused without reading it all, whatever size it claims.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>

namespace ktl {

struct OutsideFile {
    std::optional<QByteArray> bytes; // the whole file, when it was read
    // Why not, to follow "Cannot read plan.csv: ": the system's reason ("No such file or
    // directory"), "it is not a regular file" or "it is larger than 1 MB, far more than a
    // frequency list".
    std::string problem;
};

// what names such a file ("a frequency list") in the reason for one too large.
OutsideFile readOutsideFile(const QString &path, std::size_t maxBytes, const std::string &what);

} // namespace ktl
