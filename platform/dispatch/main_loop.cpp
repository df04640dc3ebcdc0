/*
 * Keeps tasks in a map keyed by due time and a post counter, so iteration follows time order with
 * ties in post order, all guarded by the wait point's mutex. Posting notifies the point and wakes
 * the clock. run() alternates between running due tasks one at a time outside the lock and
 * blocking on the clock until the earliest due time. The test helpers drive a VirtualClock by
 * stepping it to each due time.
 */
#include "platform/dispatch/main_loop.h"

#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace dispatch {

namespace {

std::atomic<MainLoop*> installedLoop { nullptr };

}

MainLoop::MainLoop(std::shared_ptr<Clock> clock)
    : m_clock(std::move(clock))
    , m_virtualClock(dynamic_cast<VirtualClock*>(m_clock.get()))
    , m_mainThread(std::this_thread::get_id())
    , m_point(std::make_shared<WaitPoint>())
{
}

MainLoop::~MainLoop()
{
    // Destroying a task may post another; keep going until nothing is left.
    for (;;) {
        std::map<Key, Entry> leftover;
        {
            std::lock_guard guard(m_point->mutex);
            // Swapping out under the lock and destroying outside it lets a task's destructor post
            // without locking the same mutex twice; a repost lands in m_tasks and the loop swaps
            // again.
            leftover.swap(m_tasks);
        }
        if (leftover.empty())
            return;
    }
}

MainLoop& MainLoop::main()
{
    MainLoop* loop = installedLoop.load(std::memory_order_acquire);
    if (!loop) {
        std::fputs("dispatch: no main loop is installed\n", stderr);
        std::abort();
    }
    return *loop;
}

bool MainLoop::hasMain()
{
    return installedLoop.load(std::memory_order_acquire);
}

void MainLoop::setMain(MainLoop* loop)
{
    installedLoop.store(loop, std::memory_order_release);
}

std::shared_ptr<Clock> MainLoop::mainClock()
{
    MainLoop* loop = installedLoop.load(std::memory_order_acquire);
    return loop ? loop->m_clock : RealClock::shared();
}

void MainLoop::post(Task task)
{
    enqueue(m_clock->ticks(), Entry { std::move(task), nullptr });
}

TaskHandle MainLoop::postDelayed(double seconds, Task task)
{
    return postAt(m_clock->deadlineAfter(seconds), std::move(task));
}

TaskHandle MainLoop::postAt(Ticks due, Task task)
{
    auto state = std::make_shared<TaskHandle::State>(TaskHandle::Phase::Pending);
    enqueue(due, Entry { std::move(task), state });
    return TaskHandle(std::move(state));
}

void MainLoop::enqueue(Ticks due, Entry entry)
{
    {
        std::lock_guard guard(m_point->mutex);
        // The counter makes keys unique, so two tasks due at the same tick never collide and run
        // in post order.
        m_tasks.emplace(Key { due, m_nextSequence++ }, std::move(entry));
    }
    m_point->changed.notify_all();
    m_clock->wake();
}

bool MainLoop::hasDueTask() const
{
    return !m_tasks.empty() && m_tasks.begin()->first.first <= m_clock->ticks();
}

std::optional<Ticks> MainLoop::nextDue()
{
    std::lock_guard guard(m_point->mutex);
    if (m_tasks.empty())
        return std::nullopt;
    return m_tasks.begin()->first.first;
}

bool MainLoop::runOneDueTask()
{
    Entry entry;
    {
        std::lock_guard guard(m_point->mutex);
        if (!hasDueTask())
            return false;
        entry = std::move(m_tasks.extract(m_tasks.begin()).mapped());
    }
    // The task runs outside the lock, so it may post. A delayed task runs only if it was still
    // Pending, and claiming it makes a later cancel() return false.
    if (!entry.state || TaskHandle::claim(*entry.state))
        entry.task();
    return true;
}

void MainLoop::dropCancelledFront()
{
    // Destroyed after the lock is released: a task's captures may post as they go.
    std::vector<Entry> dropped;
    std::lock_guard guard(m_point->mutex);
    while (!m_tasks.empty()) {
        auto const& state = m_tasks.begin()->second.state;
        if (!state || state->load() != TaskHandle::Phase::Cancelled)
            break;
        dropped.push_back(std::move(m_tasks.extract(m_tasks.begin()).mapped()));
    }
}

int MainLoop::run()
{
    assert(isMainThread());
    for (;;) {
        while (runOneDueTask()) {
            // Checked after each task, so a quit() from inside a task stops the loop before later
            // due tasks run.
            std::lock_guard guard(m_point->mutex);
            if (m_quitCode)
                break;
        }
        dropCancelledFront();
        std::unique_lock lock(m_point->mutex);
        if (m_quitCode)
            return std::exchange(m_quitCode, std::nullopt).value();
        if (!hasDueTask())
            m_clock->blockUntil(lock, m_point, m_tasks.empty() ? Ticks::max() : m_tasks.begin()->first.first);
    }
}

void MainLoop::quit(int code)
{
    {
        std::lock_guard guard(m_point->mutex);
        m_quitCode = code;
    }
    m_point->changed.notify_all();
    m_clock->wake();
}

void MainLoop::runUntilIdle()
{
    assert(isMainThread());
    while (runOneDueTask()) { }
}

VirtualClock& MainLoop::virtualClock() const
{
    if (!m_virtualClock) {
        std::fputs("dispatch: this main loop does not run on a virtual clock\n", stderr);
        std::abort();
    }
    return *m_virtualClock;
}

void MainLoop::advance(double seconds)
{
    VirtualClock& clock = virtualClock();
    // With the clock at 0 and tasks due at 1 s and 3 s, advance(2) sets the clock to 1 s, runs the
    // first, finds 3 s past the target and ends at 2 s.
    Ticks const target = clock.deadlineAfter(seconds);
    for (;;) {
        runUntilIdle();
        auto const due = nextDue();
        // Tasks run at a due time may post new ones due before the target; re-reading nextDue() on
        // each turn runs those too.
        if (!due || *due > target)
            break;
        clock.advanceTo(*due);
    }
    clock.advanceTo(target);
    runUntilIdle();
}

bool MainLoop::runUntil(std::function<bool()> const& done, double realSecondsLimit)
{
    virtualClock(); // aborts on a real clock, where waiting here would miss delayed tasks
    auto const giveUp = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(realSecondsLimit));
    for (;;) {
        runUntilIdle();
        if (done())
            return true;
        std::unique_lock lock(m_point->mutex);
        // Waits in real time for a background thread to post something due now; nothing moves the
        // virtual clock here.
        if (!m_point->changed.wait_until(lock, giveUp, [&] { return hasDueTask(); })) {
            std::fprintf(stderr, "dispatch: runUntil gave up after %g real seconds\n", realSecondsLimit);
            return false;
        }
    }
}

}
