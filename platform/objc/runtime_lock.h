#pragma once

// A reader/writer lock in which writers go first, so that additions made during heavy
// dispatch on other threads do not wait indefinitely. runtimeLock() guards the class,
// protocol and registry tables; it is never held while a method runs, while a class record
// is first made, or twice on one thread.

#include <pthread.h>

namespace objc::detail {

class RuntimeLock {
public:
    RuntimeLock();
    RuntimeLock(RuntimeLock const&) = delete;
    RuntimeLock& operator=(RuntimeLock const&) = delete;

    void lock() { pthread_rwlock_wrlock(&m_lock); }
    void unlock() { pthread_rwlock_unlock(&m_lock); }
    void lock_shared() { pthread_rwlock_rdlock(&m_lock); }
    void unlock_shared() { pthread_rwlock_unlock(&m_lock); }

private:
    pthread_rwlock_t m_lock;
};

RuntimeLock& runtimeLock();

}
