#ifndef WORKERPOOL_H
#define WORKERPOOL_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// Threads a run's work is spread over. A run starts its pool before it
// takes its memory (prepare), as a thread the system starts when memory runs
// short may fail to start, or fail in its first steps where nothing can tell
// it; a thread the system refuses leaves the pool with fewer, and with none
// a task runs on the thread that gives it. Whatever a task throws (running
// short of memory) reaches the thread that waits for it.
class WorkerPool
{
public:
    // The pool the run on this thread started (Scope), else one the program
    // keeps for work outside a run.
    static WorkerPool& current();
    // One less than the cores, at least one: the thread that gives the tasks
    // works too.
    static int defaultSize();

    // Makes pool the current one of this thread while it lives.
    class Scope
    {
    public:
        explicit Scope(WorkerPool& pool);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WorkerPool* m_before;
    };

    explicit WorkerPool(int size = defaultSize());
    ~WorkerPool();  // ends its threads once the tasks queued are done
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Starts the threads that are not running yet.
    void prepare();
    // The threads running.
    int threadCount();
    // How many tasks run at once: the threads, or the giving thread alone.
    int width();

    // Runs task on a thread of the pool, those of a higher priority first
    // (in order within one priority); with no thread, runs it here before
    // returning. A task reports what it throws itself (a packaged task
    // hands it to its future); what escapes one is dropped.
    void start(std::function<void()> task, int priority = 0);
    // Runs work(k) for every k in [0, count) on this thread and the pool's,
    // and returns once all are done; what one threw is thrown here then.
    void forEach(int count, const std::function<void(int)>& work, int priority = 0);

private:
    void prepareOnce();
    void serve();

    const int m_size;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::map<int, std::deque<std::function<void()>>, std::greater<int>> m_queue;
    std::vector<std::thread> m_threads;
    bool m_refused = false;  // the system refused a thread: no more are asked for
    bool m_stopping = false;
};

#endif // WORKERPOOL_H
