#include "failure_report.h"

#include "bridge_error.h"

#include <cstdio>

namespace ktl {

std::string failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BridgeError &e) {
        return std::string(kindName(e.kind())) + ": " + e.what();
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

void reportFailure(const std::string &what, std::exception_ptr error)
{
    // One write per line, so lines from elsewhere in the process never interleave with it.
    const std::string line = "KTL: " + what + " failed: " + failureText(error) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace ktl
