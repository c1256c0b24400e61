// A preset file that cannot be imported, or a preset asked for by a name that no preset has; the
// message says which and why.
#pragma once

#include <stdexcept>
#include <string>

namespace ktl {

class PresetExchangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace ktl
