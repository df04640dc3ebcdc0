/*
 * Gives every provider its default behaviour and the path to its delegate. Each report helper
 * locks the weakly held delegate, checks that it implements TGLocationServerDelegete and calls the
 * matching method with the provider itself. The deque holds locations in arrival order for reverse
 * geocoding: addLocations appends, and getFirstLocation and removeFirstLocation work on the front.
 */
#include "services/geolocation/tg_location_server.h"

#include "platform/corelocation/cl_location_manager.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TGLocationServer)

void TGLocationServer::defineMethods(objc::ClassBuilder<TGLocationServer>& b)
{
    b.classMethod("authorizedStatus", &TGLocationServer::authorizedStatus);
}

bool TGLocationServer::isLocationServicesEnabled()
{
    VX_CHECK_MAIN_THREAD();
    return corelocation::CLLocationManager::locationServicesEnabled();
}

std::optional<std::string> TGLocationServer::getSupportCoorType(std::optional<std::string> const&)
{
    VX_CHECK_MAIN_THREAD();
    // The base serves no coordinate system, whatever is asked; providers override this.
    return std::nullopt;
}

// Does nothing and reports nothing, so a provider that does not override it never delivers
// positions.
void TGLocationServer::startLocation(bool)
{
    VX_CHECK_MAIN_THREAD();
}

int TGLocationServer::authorizedStatus() { return corelocation::CLLocationManager::authorizationStatusOfDevice(); }

void TGLocationServer::addLocations(std::vector<Ref<corelocation::CLLocation>> const& locations)
{
    VX_CHECK_MAIN_THREAD();
    m_queue.insert(m_queue.end(), locations.begin(), locations.end());
}

Ref<corelocation::CLLocation> TGLocationServer::getFirstLocation() const
{
    VX_CHECK_MAIN_THREAD();
    // Null when the queue is empty, so callers must check before geocoding.
    return m_queue.empty() ? nullptr : m_queue.front();
}

void TGLocationServer::removeFirstLocation()
{
    VX_CHECK_MAIN_THREAD();
    // Removing from an empty queue is a no-op.
    if (!m_queue.empty())
        m_queue.pop_front();
}

void TGLocationServer::removeAllLocation()
{
    VX_CHECK_MAIN_THREAD();
    m_queue.clear();
}

namespace {

Ref<foundation::NSArray> arrayOf(std::vector<Ref<corelocation::CLLocation>> const& locations)
{
    return foundation::NSArray::create(std::vector<Ref<NSObject>>(locations.begin(), locations.end()));
}

}

template<class Report>
void TGLocationServer::report(Report const& report)
{
    // Null once the delegate is gone; the cast then fails and the report is dropped.
    auto target = delegate();
    if (auto* typed = dynamic_cast<TGLocationServerDelegete*>(target.get()))
        report(*typed, Ref<TGLocationServer>(this));
}

void TGLocationServer::reportUpdate(std::vector<Ref<corelocation::CLLocation>> const& locations, Ref<TGLocationAddress> address)
{
    // Capturing by reference works because report calls the lambda before it returns.
    report([&](TGLocationServerDelegete& delegate, Ref<TGLocationServer> self) { delegate.didUpdateLocations(self, arrayOf(locations), address); });
}

void TGLocationServer::reportAddressedUpdate(std::vector<Ref<corelocation::CLLocation>> const& locations, Ref<TGLocationAddress> address)
{
    report([&](TGLocationServerDelegete& delegate, Ref<TGLocationServer> self) { delegate.amapDidUpdateLocations(self, arrayOf(locations), address); });
}

void TGLocationServer::reportFailure(Ref<foundation::NSError> error)
{
    report([&](TGLocationServerDelegete& delegate, Ref<TGLocationServer> self) { delegate.didFailWithError(self, error); });
}

void TGLocationServer::reportGeocode(Ref<TGLocationAddress> address, Ref<foundation::NSError> error)
{
    report([&](TGLocationServerDelegete& delegate, Ref<TGLocationServer> self) { delegate.geocodeCompletion(self, address, error); });
}
