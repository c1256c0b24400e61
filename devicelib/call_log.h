// The entry points called so far, for tests that check the order of the bridge's start-up.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace ktl {

class CallLog {
public:
    void add(std::string entry);
    void clear();
    // The entries joined with ",".
    std::string text() const;

private:
    // Only the latest entries are kept, so a long-running application does not grow the log
    // without end.
    static constexpr std::size_t kMaxEntries = 10000;

    mutable std::mutex m_mutex;
    std::deque<std::string> m_entries;
};

} // namespace ktl
