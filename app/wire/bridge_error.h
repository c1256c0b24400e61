// A typed failure of the device bridge: set on the future of the call that failed, or thrown by
// a synchronous call.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace ktl {

class BridgeError : public std::runtime_error {
public:
    enum class Kind {
        NotInitialised,
        InitialisedTwice,
        ErrorReply,
        Panic,
        Decode,
        UnsupportedAction,
        LibraryLoad,
        MissingEntry,
        HashMismatch,
    };

    BridgeError(Kind kind, const std::string &message) : std::runtime_error(message), m_kind(kind)
    {
    }

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// A short name of the kind for diagnostics, e.g. "decode".
const char *kindName(BridgeError::Kind kind);

// A caught failure as the bridge reports it: a BridgeError unchanged, anything else a panic with
// its message.
BridgeError toBridgeError(const std::exception_ptr &failure);

} // namespace ktl
