/*
 * Sorts a start-up error by its type and builds the message to match: directions for placing the
 * library when the error is one of three library kinds, otherwise the advice to restart.
 */
#include "start_failure_text.h"

#include "bridge.h"
#include "failure_report.h"
#include "native_library.h"

namespace ktl {

bool isLibraryProblem(std::exception_ptr error)
{
    // Rethrowing is how the type behind an exception_ptr is reached, so error must not be null.
    try {
        std::rethrow_exception(error);
    } catch (const BridgeError &e) {
        return e.kind() == BridgeError::Kind::LibraryLoad ||
               e.kind() == BridgeError::Kind::MissingEntry ||
               e.kind() == BridgeError::Kind::HashMismatch;
    } catch (...) {
        return false;
    }
}

std::string startFailureDetails(const std::string &step, std::exception_ptr error,
                                const std::string &lookup)
{
    std::string details = "It stopped while " + step + ":\n" + failureText(error) + "\n";
    // Returns before lookup is used, so the search text appears for library problems only.
    if (!isLibraryProblem(error))
        return details + "\nClose Morvel KTL and start it again.";
    if (!lookup.empty())
        details += "\nThe device library was looked for " + lookup + ".\n";
    return details + "\nPut the device library (" + deviceLibraryFileName() +
           ") that belongs to this version of Morvel KTL beside the program, or set " +
           Bridge::kLibraryDirVariable + " to the folder that holds it, then start Morvel KTL " +
           "again.";
}

} // namespace ktl
