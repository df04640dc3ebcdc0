/*
 * cancel() and claim() both move the shared phase out of Pending with one compare-exchange, so
 * only one of them can succeed.
 */
#include "platform/dispatch/task.h"

namespace dispatch {

bool TaskHandle::cancel()
{
    auto expected = Phase::Pending;
    return m_state && m_state->compare_exchange_strong(expected, Phase::Cancelled);
}

bool TaskHandle::isPending() const
{
    return m_state && m_state->load() == Phase::Pending;
}

bool TaskHandle::claim(State& state)
{
    auto expected = Phase::Pending;
    return state.compare_exchange_strong(expected, Phase::Started);
}

}
