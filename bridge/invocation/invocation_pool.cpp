#include "bridge/invocation/invocation_pool.h"

namespace bridge::invocation {

namespace {

// Enough for the methods a page calls in a loop; any further signature pushes one out.
constexpr std::size_t kKeptSignatures = 32;

}

InvocationPool::Lease::~Lease()
{
    if (m_invocation)
        m_pool->giveBack(std::move(m_invocation));
}

std::shared_ptr<objc::Invocation> InvocationPool::Lease::keep() &&
{
    return std::shared_ptr<objc::Invocation>(std::move(m_invocation));
}

InvocationPool::Lease InvocationPool::take(std::shared_ptr<objc::MethodSignature const> const& signature)
{
    {
        std::lock_guard lock(m_mutex);
        if (auto kept = m_kept.find(signature.get()); kept != m_kept.end()) {
            auto invocation = std::move(kept->second);
            m_kept.erase(kept);
            return Lease(*this, std::move(invocation));
        }
    }
    return Lease(*this, std::make_unique<objc::Invocation>(signature));
}

void InvocationPool::giveBack(std::unique_ptr<objc::Invocation> invocation)
{
    // Cleared before the lock is taken: what it lets go of may call back into the bridge.
    invocation->clear();
    std::unique_ptr<objc::Invocation> leaving;
    std::lock_guard lock(m_mutex);
    auto const* signature = &invocation->methodSignature();
    if (m_kept.contains(signature)) {
        leaving = std::move(invocation);
        return;
    }
    if (m_kept.size() >= kKeptSignatures) {
        leaving = std::move(m_kept.begin()->second);
        m_kept.erase(m_kept.begin());
    }
    m_kept.emplace(signature, std::move(invocation));
}

}
