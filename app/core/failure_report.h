// The one place where the core writes a failure it cannot hand to anyone: one line on standard
// error, so a failed call or event is visible without ever ending the process.
#pragma once

#include <exception>
#include <string>

namespace ktl {

// "KTL: <what> failed: <reason>", where a BridgeError's reason starts with its kind.
void reportFailure(const std::string &what, std::exception_ptr error);

// The reason part of that line, for tests and for callers that show it elsewhere.
std::string failureText(std::exception_ptr error);

} // namespace ktl
