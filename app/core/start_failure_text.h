// What the user is told when the tool cannot start: the step it stopped at, the reason, and for
// a device library that cannot be used, where it was looked for and how to put it right. The
// window's start-up failure page and the command line say the same.
#pragma once

#include <exception>
#include <string>

namespace ktl {

inline constexpr char kStartFailureHeading[] = "Morvel KTL could not start";

// A failure of the device library itself (cannot be loaded, an entry is missing, the interface
// hash differs), which the user can mend by putting the right library in place.
bool isLibraryProblem(std::exception_ptr error);

// "It stopped while <step>:\n<reason>\n" and the advice; lookup is how the library was looked
// for (the bridge's openDebugText), empty when it was not.
std::string startFailureDetails(const std::string &step, std::exception_ptr error,
                                const std::string &lookup);

} // namespace ktl
