// Where a save may go. Every save resolves its path here, link by link with the rules the kernel
// applies when it follows links itself, so that a save never ends up where opening the path
// would not: a loop of links, a link to nothing, a link into a program's open files (/dev/stdout)
// and a link that another user planted in a shared sticky folder (such as /tmp) are refused.
// Files the user names (exports, rigs) must moreover be a regular file or a new path, and never
// the presets file, which only the tool's own preset changes replace.
#pragma once

#include "preset_store_error.h"

#include <QString>

#include <optional>
#include <string>

namespace ktl {

// A save target that is refused; the message names the path and why.
class SaveTargetError : public PresetStoreError {
public:
    using PresetStoreError::PresetStoreError;
};

struct SaveTarget {
    QString path;   // the file the save replaces: path itself, or the file its links lead to
    QString folder; // the folder it is in
    bool exists = false;
    bool regular = false;         // it exists and is a regular file
    std::optional<unsigned> mode; // of an existing regular file: its permission bits
};

// The target of a save to path (absolute or taken from the current folder). Throws
// SaveTargetError for a loop of links, a link to nothing, a link into a program's open files, a
// link that the kernel's protected-links rule would not follow; PresetStoreError with the
// system's reason for a path that cannot be looked at.
SaveTarget resolveSaveTarget(const QString &path);

// The target of a file the user named: as above, and also refused when it is the presets file
// (under any spelling or through a link) or something else than a regular file or a new path
// (a folder, a device, a FIFO, a socket).
SaveTarget checkedUserFileTarget(const QString &path);

// Whether two paths name the same file, also through another spelling or a link; a path that
// does not exist yet is compared as written.
bool namesSameFile(const QString &path, const QString &other);

} // namespace ktl
