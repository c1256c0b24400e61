// The operations log that the Windows host's tests read: one line per operation, appended to
// the file named by UIHOST_TEST_LOG, or nowhere without it.
#pragma once

#include <string>

namespace ktl::test_engine {

void logLine(const std::string &line);

// The value of an environment variable as UTF-8; empty when it is not set.
std::string environmentValue(const wchar_t *name);

} // namespace ktl::test_engine
