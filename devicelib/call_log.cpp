/*
 * Keeps a bounded queue of entries behind a mutex, so threads can add to it while another reads
 * the joined text.
 */
#include "call_log.h"

namespace ktl {

void CallLog::add(std::string entry)
{
    std::lock_guard lock(m_mutex);
    // The oldest entry makes room for the new one.
    if (m_entries.size() == kMaxEntries)
        m_entries.pop_front();
    m_entries.push_back(std::move(entry));
}

void CallLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

std::string CallLog::text() const
{
    std::lock_guard lock(m_mutex);
    std::string text;
    for (const std::string &entry : m_entries) {
        if (!text.empty())
            text += ',';
        text += entry;
    }
    return text;
}

} // namespace ktl
