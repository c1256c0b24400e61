#include "task_queue.h"

#include "process_exit.h"

#include <cstdio>
#include <exception>

namespace ktl {

TaskQueue::~TaskQueue() { stop(); }

void TaskQueue::start()
{
    std::lock_guard lifecycle(m_lifecycle);
    {
        std::lock_guard lock(m_mutex);
        if (m_running)
            return;
    }
    if (m_thread.joinable()) {
        // The worker cannot replace itself; it stays stopped.
        if (m_thread.get_id() == std::this_thread::get_id())
            return;
        // A worker that was stopped from inside one of its tasks is left to be joined here, and
        // it must see m_stopping before the flag is cleared for the new one.
        m_thread.join();
    }
    {
        std::lock_guard lock(m_mutex);
        m_running = true;
        m_stopping = false;
    }
    m_thread = std::thread([this] { run(); });
}

void TaskQueue::stop()
{
    if (processIsExiting()) {
        // The system has ended the worker, maybe while it held a lock: touch nothing it shares.
        if (m_thread.joinable())
            m_thread.detach();
        return;
    }
    std::lock_guard lifecycle(m_lifecycle);
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_running = false;
        m_tasks.clear();
    }
    m_wake.notify_all();
    // From the worker itself we can only ask it to stop; start() or the destructor joins it.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool TaskQueue::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

bool TaskQueue::schedule(std::chrono::milliseconds delay, Task task)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_running)
            return false;
        m_tasks.emplace(Key{Clock::now() + delay, m_nextSequence++}, std::move(task));
    }
    m_wake.notify_all();
    return true;
}

void TaskQueue::clear()
{
    std::lock_guard lock(m_mutex);
    m_tasks.clear();
}

void TaskQueue::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_tasks.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const auto first = m_tasks.begin();
        // A copy: clear() may free the task's node while we wait for its time.
        const Clock::time_point due = first->first.first;
        if (due > Clock::now()) {
            m_wake.wait_until(lock, due);
            continue;
        }
        {
            Task task = std::move(first->second);
            m_tasks.erase(first);
            lock.unlock();
            try {
                task();
            } catch (const std::exception &error) {
                // A task must never take the host process down with it.
                std::fprintf(stderr, "KTL device library: a task failed: %s\n", error.what());
            } catch (...) {
                std::fprintf(stderr, "KTL device library: a task failed\n");
            }
        } // the task's captures are released before the queue is locked again
        lock.lock();
    }
}

} // namespace ktl
