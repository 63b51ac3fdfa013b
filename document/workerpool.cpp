/*
 * Runs tasks on a pool of threads that take them from a queue ordered by priority, highest first
 * and oldest first within one. A thread-local pointer, set and restored by Scope, picks which pool
 * current() returns; without one, a pool kept for the whole program is used. Threads start on
 * prepare() or on the first work, and a refused thread leaves the pool with those already started.
 * forEach hands out indexes through a shared counter to helper tasks and to the calling thread,
 * then waits until every index is done.
 */
#include "document/workerpool.h"

#include <QThread>

#include <atomic>
#include <exception>
#include <memory>

namespace {

thread_local WorkerPool* installed = nullptr;

}

WorkerPool& WorkerPool::current()
{
    if (installed)
        return *installed;
    // Built on first use with defaultSize() threads, and shared by every thread that has no Scope.
    static WorkerPool outside_runs;
    return outside_runs;
}

int WorkerPool::defaultSize()
{
    return qMax(1, QThread::idealThreadCount() - 1);
}

WorkerPool::Scope::Scope(WorkerPool& pool) : m_before(installed)
{
    // The previous pool is kept, so Scopes can nest and each one's end restores the one around it.
    installed = &pool;
}

WorkerPool::Scope::~Scope()
{
    installed = m_before;
}

// A negative size counts as zero; with zero threads every task runs on the thread that gives it.
WorkerPool::WorkerPool(int size) : m_size(qMax(0, size)) {}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void WorkerPool::prepare()
{
    std::lock_guard<std::mutex> lock(m_lock);
    try {
        m_threads.reserve(size_t(m_size));
        // A thread constructor that throws stops the loop; the threads already started stay and
        // keep serving.
        while (!m_refused && int(m_threads.size()) < m_size)
            m_threads.emplace_back(&WorkerPool::serve, this);
    } catch (const std::exception&) {
        m_refused = true;
    }
}

int WorkerPool::threadCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return int(m_threads.size());
}

int WorkerPool::width()
{
    prepareOnce();
    return qMax(1, threadCount());
}

// A pool nobody prepared starts its threads when first given work.
void WorkerPool::prepareOnce()
{
    bool prepared;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        prepared = !m_threads.empty() || m_refused || m_size == 0;
    }
    if (!prepared)
        prepare();
}

void WorkerPool::serve()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        // After m_stopping is set, a thread returns only once the queue is empty, so tasks queued
        // before the destructor still run.
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        // With std::greater, begin() is the highest priority; a deque emptied by this pop is
        // erased, so begin() never finds an empty one.
        const auto first = m_queue.begin();
        std::function<void()> task = std::move(first->second.front());
        first->second.pop_front();
        if (first->second.empty())
            m_queue.erase(first);
        lock.unlock();
        try {
            task();
        } catch (...) {
        }
        task = nullptr;  // what it holds goes before the lock is taken
        lock.lock();
    }
}

void WorkerPool::start(std::function<void()> task, int priority)
{
    prepareOnce();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // No thread was started (size zero or refused), so the task runs inline and what it throws
        // is dropped.
        if (!m_threads.empty()) {
            m_queue[priority].push_back(std::move(task));
            m_wake.notify_one();
            return;
        }
    }
    try {
        task();
    } catch (...) {
    }
}

void WorkerPool::forEach(int count, const std::function<void(int)>& work, int priority)
{
    if (count <= 0)
        return;
    // Shared with the helpers, which may start after the last index is
    // taken, even after this returns: they then find nothing to do.
    struct Shared
    {
        std::function<void(int)> work;
        int count = 0;
        std::atomic<int> next{0};
        std::mutex lock;
        std::condition_variable finished;
        int done = 0;
        std::exception_ptr error;
    };
    auto shared = std::make_shared<Shared>();
    shared->work = work;
    shared->count = count;
    // Helpers copy the shared_ptr, so the state outlives this call for a helper that starts late.
    const auto drain = [shared]() {
        for (int k = shared->next++; k < shared->count; k = shared->next++) {
            std::exception_ptr error;
            try {
                shared->work(k);
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(shared->lock);
            if (error && !shared->error)
                shared->error = error;
            if (++shared->done == shared->count)
                shared->finished.notify_all();
        }
    };
    // A helper that cannot be queued leaves more to this thread.
    try {
        // For example, count 10 with width 3 starts 3 helpers and the caller makes a fourth; count
        // 1 starts none. With no threads, start runs the one helper inline and it takes every
        // index.
        const int helpers = qMin(count - 1, width());
        for (int h = 0; h < helpers; ++h)
            start(drain, priority);
    } catch (const std::exception&) {
    }
    drain();
    std::unique_lock<std::mutex> lock(shared->lock);
    // Exceptions are caught inside drain, so every index counts as done and this wait ends; the
    // first error recorded is rethrown.
    shared->finished.wait(lock, [&shared] { return shared->done == shared->count; });
    if (shared->error)
        std::rethrow_exception(shared->error);
}
