// The library's worker thread: runs tasks one at a time, each at or after its due time, in the
// order of their due times (ties in the order they were scheduled). Everything the library posts
// comes from this one thread, which is what keeps replies and events in order.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace ktl {

class TaskQueue {
public:
    using Task = std::function<void()>;
    using Clock = std::chrono::steady_clock;

    TaskQueue() = default;
    ~TaskQueue();
    TaskQueue(const TaskQueue &) = delete;
    TaskQueue &operator=(const TaskQueue &) = delete;

    // Starts the worker when it is not running (again after stop()).
    void start();
    // Discards every waiting task and joins the worker; a task that is running finishes first.
    // Safe to call repeatedly and from any thread, the worker included.
    void stop();
    bool isRunning() const;

    // False (and the task is dropped) while the worker is stopped.
    bool schedule(std::chrono::milliseconds delay, Task task);
    // Discards every task that has not started yet.
    void clear();

private:
    void run();

    using Key = std::pair<Clock::time_point, std::uint64_t>;

    std::mutex m_lifecycle; // serialises start() and stop()
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<Key, Task> m_tasks;
    std::uint64_t m_nextSequence = 0;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace ktl
