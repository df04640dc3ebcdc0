/*
 * Keeps one parked exception per thread: parkCurrentException stores the exception being handled,
 * wrapping anything else as an Exception, and rethrowParkedException rethrows it once and empties
 * the slot.
 */
#include "platform/objc/exception.h"

#include <utility>

namespace objc {

namespace {
thread_local std::exception_ptr t_parked;
}

Exception::Exception(std::string name, std::string reason)
    : m_name(std::move(name))
    , m_reason(std::move(reason))
    , m_what(m_name + ": " + m_reason)
{
}

void raise(std::string name, std::string reason)
{
    throw Exception(std::move(name), std::move(reason));
}

void parkCurrentException() noexcept
{
    try {
        // The bare throw rethrows the exception in flight so its type can be sorted.
        throw;
    } catch (Exception const&) {
        t_parked = std::current_exception();
    } catch (std::exception const& e) {
        t_parked = std::make_exception_ptr(Exception("NSGenericException", e.what()));
    } catch (...) {
        t_parked = std::make_exception_ptr(Exception("NSGenericException", "unknown exception"));
    }
}

void rethrowParkedException()
{
    if (t_parked)
        std::rethrow_exception(std::exchange(t_parked, nullptr));
}

}
