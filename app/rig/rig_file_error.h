// A file that is not a rig file this version can read; the message names the file and why.
#pragma once

#include <stdexcept>
#include <string>

namespace ktl {

class RigFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A rig file whose "excluded" list or "tv" member cannot be read: unlike other faults of a file,
// one that a save over the file must not pass over, as it would lose the ranges.
class RigExcludedRangeError : public RigFileError {
public:
    using RigFileError::RigFileError;
};

// A rig file whose "spares" cannot be read: a save over the file must not pass over it either,
// as it would lose the spares.
class RigSpareError : public RigFileError {
public:
    using RigFileError::RigFileError;
};

} // namespace ktl
