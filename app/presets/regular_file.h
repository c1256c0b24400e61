// Reading a whole file that must be a regular file. Anything else (a FIFO, a device, a folder)
// is refused before it is opened for reading, so that a read can never wait for a writer that
// does not come.
#pragma once

#include <QByteArray>
#include <QString>

namespace ktl {

struct RegularFileText {
    enum class State { Missing, Read, Unreadable };
    State state = State::Missing;
    QByteArray bytes;
    QString reason; // why it could not be read, for Unreadable
};

// The content of the file at path, following links. Missing when nothing is there (a link to
// nothing counts as missing).
RegularFileText readRegularFile(const QString &path);

} // namespace ktl
