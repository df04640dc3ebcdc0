#pragma once

// Invocations kept for the next call of a method with the same signature, so that a script
// calling a method again and again builds no new invocation. A call takes one for its method's
// signature (a new one when none is kept, so nested calls and calls on other threads each have
// their own) and its lease gives it back cleared: nothing the call passed or got back stays
// alive in the pool. At most a few dozen signatures are kept.
//
// Threading: safe from any thread. Lifetime: leases must end before their pool.

#include "platform/objc/invocation.h"
#include "platform/objc/method_signature.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace bridge::invocation {

class InvocationPool {
public:
    class Lease {
    public:
        Lease(Lease&&) = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease();

        objc::Invocation& operator*() const { return *m_invocation; }
        objc::Invocation* operator->() const { return m_invocation.get(); }
        // Takes the invocation for good, for a call that runs later; it is not given back.
        std::shared_ptr<objc::Invocation> keep() &&;

    private:
        friend class InvocationPool;
        Lease(InvocationPool& pool, std::unique_ptr<objc::Invocation> invocation)
            : m_pool(&pool)
            , m_invocation(std::move(invocation))
        {
        }

        InvocationPool* m_pool;
        std::unique_ptr<objc::Invocation> m_invocation;
    };

    Lease take(std::shared_ptr<objc::MethodSignature const> const& signature);

private:
    void giveBack(std::unique_ptr<objc::Invocation>);

    std::mutex m_mutex;
    std::unordered_map<objc::MethodSignature const*, std::unique_ptr<objc::Invocation>> m_kept;
};

}
