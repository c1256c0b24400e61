// A file that is not a rig file this version can read; the message names the file and why.
#pragma once

#include <stdexcept>
#include <string>

namespace ktl {

class RigFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace ktl
