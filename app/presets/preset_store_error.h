// A failed save of the presets file; the message names the file and the file system's reason.
#pragma once

#include <stdexcept>
#include <string>

namespace ktl {

class PresetStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace ktl
