/*
 * Gives each failure kind a fixed diagnostic name and turns a caught exception of whatever type
 * into a BridgeError.
 */
#include "bridge_error.h"

namespace ktl {

const char *kindName(BridgeError::Kind kind)
{
    switch (kind) {
    case BridgeError::Kind::NotInitialised:
        return "not-initialised";
    case BridgeError::Kind::InitialisedTwice:
        return "twice-initialised";
    case BridgeError::Kind::ErrorReply:
        return "error-reply";
    case BridgeError::Kind::Panic:
        return "panic";
    case BridgeError::Kind::Decode:
        return "decode";
    case BridgeError::Kind::UnsupportedAction:
        return "unsupported-action";
    case BridgeError::Kind::LibraryLoad:
        return "library-load";
    case BridgeError::Kind::MissingEntry:
        return "missing-entry";
    case BridgeError::Kind::HashMismatch:
        return "hash-mismatch";
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // about a kind that lacks a case.
    return "unknown";
}

// Rethrows the failure to recover its type, so it must not be null. BridgeError derives from
// std::exception and is therefore caught first; the other way round its kind would be lost to
// Panic.
BridgeError toBridgeError(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const BridgeError &error) {
        return error;
    } catch (const std::exception &error) {
        return BridgeError(BridgeError::Kind::Panic, error.what());
    } catch (...) {
        return BridgeError(BridgeError::Kind::Panic, "An unknown exception was thrown");
    }
}

} // namespace ktl
