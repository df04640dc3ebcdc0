/*
 * Simulates location updates and authorization for location managers, driven by the simulated
 * device's track and failure schedule. A manager joins a shared list of weak references when its
 * delegate is set, when it asks for authorization or when it starts updates; authorization
 * changes, injected failures and test counts reach managers through that list. Starting updates
 * builds a time-ordered event list and posts one event at a time to the main loop. Each event
 * carries a run number that stopping or restarting bumps, so stale events do nothing, and delegate
 * messages go out only when the delegate answers to their selector.
 */
#include "platform/corelocation/cl_location_manager.h"

#include "platform/corelocation/cl_location.h"
#include "platform/corelocation/device_location.h"
#include "platform/device/device_permissions.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/test_records.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_device.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

OBJC_DEFINE_CLASS(corelocation::CLLocationManager)

namespace corelocation {

namespace {

using foundation::PermissionStatus;

constexpr char kDidUpdate[] = "locationManager:didUpdateLocations:";
constexpr char kDidFail[] = "locationManager:didFailWithError:";
constexpr char kDidChange[] = "locationManagerDidChangeAuthorization:";
constexpr char kDidChangeStatus[] = "locationManager:didChangeAuthorizationStatus:";

// requests holds the kinds of authorization asked for, recorded only while test records are kept;
// live holds remembered managers without keeping them alive.
struct ManagersState {
    std::vector<Weak<CLLocationManager>> live;
    std::vector<std::string> requests;
};

ManagersState& managers()
{
    static ManagersState state;
    return state;
}

// Drops dead entries while it collects strong references, so callers see only managers that are
// still alive and the list shrinks as managers go.
std::vector<Ref<CLLocationManager>> liveManagers()
{
    std::vector<Ref<CLLocationManager>> found;
    auto& live = managers().live;
    std::erase_if(live, [&](Weak<CLLocationManager> const& weak) {
        auto manager = weak.lock();
        if (manager)
            found.push_back(manager);
        return !manager;
    });
    return found;
}

// Adds a manager at most once; the check goes through liveManagers, which also prunes dead
// entries.
void remember(CLLocationManager* manager)
{
    for (auto const& known : liveManagers()) {
        if (known.get() == manager)
            return;
    }
    managers().live.push_back(Weak<CLLocationManager>(manager));
}

// limited and whenInUse both map to when-in-use, and authorized maps to always; the final return
// covers a value outside the listed cases.
int statusOf(PermissionStatus status)
{
    switch (status) {
    case PermissionStatus::notDetermined:
        return kCLAuthorizationStatusNotDetermined;
    case PermissionStatus::authorized:
        return kCLAuthorizationStatusAuthorizedAlways;
    case PermissionStatus::limited:
    case PermissionStatus::whenInUse:
        return kCLAuthorizationStatusAuthorizedWhenInUse;
    case PermissionStatus::denied:
        return kCLAuthorizationStatusDenied;
    case PermissionStatus::restricted:
        return kCLAuthorizationStatusRestricted;
    }
    return kCLAuthorizationStatusNotDetermined;
}

// Not a full round trip with statusOf: when-in-use comes back as whenInUse, never as limited, and
// any unknown number becomes notDetermined.
PermissionStatus permissionOf(int status)
{
    switch (status) {
    case kCLAuthorizationStatusRestricted:
        return PermissionStatus::restricted;
    case kCLAuthorizationStatusDenied:
        return PermissionStatus::denied;
    case kCLAuthorizationStatusAuthorizedAlways:
        return PermissionStatus::authorized;
    case kCLAuthorizationStatusAuthorizedWhenInUse:
        return PermissionStatus::whenInUse;
    default:
        return PermissionStatus::notDetermined;
    }
}

// Reads the leading integer of the version, so "14.2" gives 14 and true, while a version with no
// leading digits gives 0.
bool fromIOS14()
{
    return std::atoi(uikit::UIDevice::currentDevice()->systemVersion().c_str()) >= 14;
}

// Each notice is posted rather than run now and holds only a weak reference, so a manager that is
// gone by then is skipped.
void tellEveryManager()
{
    for (auto const& manager : liveManagers())
        dispatch::MainLoop::main().post([weak = Weak<CLLocationManager>(manager.get())] {
            if (auto alive = weak.lock())
                alive->authorizationChanged();
        });
}

// True only when UIBackgroundModes is an array holding the string "location"; a missing key or any
// other type gives false.
bool declaresBackgroundLocation()
{
    auto modes = foundation::NSBundle::mainBundle()->objectForInfoDictionaryKey("UIBackgroundModes");
    if (!modes.isArray())
        return false;
    auto const& items = modes.asArray();
    return std::any_of(items.begin(), items.end(), [](auto const& mode) { return mode.isString() && mode.asString() == "location"; });
}

}

void CLLocationManager::defineMethods(objc::ClassBuilder<CLLocationManager>& b)
{
    b.classMethod("locationServicesEnabled", &CLLocationManager::locationServicesEnabled);
    b.classMethod("authorizationStatus", &CLLocationManager::authorizationStatusOfDevice);
    b.property("accuracyAuthorization", &CLLocationManager::accuracyAuthorization);
    b.property("delegate", &CLLocationManager::delegate, &CLLocationManager::setDelegate);
    b.method("requestWhenInUseAuthorization", &CLLocationManager::requestWhenInUseAuthorization);
    b.method("requestAlwaysAuthorization", &CLLocationManager::requestAlwaysAuthorization);
    b.property("desiredAccuracy", &CLLocationManager::desiredAccuracy, &CLLocationManager::setDesiredAccuracy);
    b.property("distanceFilter", &CLLocationManager::distanceFilter, &CLLocationManager::setDistanceFilter);
    b.property("pausesLocationUpdatesAutomatically", &CLLocationManager::pausesLocationUpdatesAutomatically,
        &CLLocationManager::setPausesLocationUpdatesAutomatically);
    b.property("allowsBackgroundLocationUpdates", &CLLocationManager::allowsBackgroundLocationUpdates,
        &CLLocationManager::setAllowsBackgroundLocationUpdates);
    b.method("startUpdatingLocation", &CLLocationManager::startUpdatingLocation);
    b.method("stopUpdatingLocation", &CLLocationManager::stopUpdatingLocation);
}

CLLocationManager::~CLLocationManager() = default;

Ref<CLLocationManager> CLLocationManager::create() { return objc::make<CLLocationManager>(); }

bool CLLocationManager::locationServicesEnabled() { return DeviceLocation::shared().settings().services; }

int CLLocationManager::authorizationStatusOfDevice()
{
    return statusOf(foundation::DevicePermissions::shared().status(foundation::kLocationPermission));
}

int CLLocationManager::accuracyAuthorization() const
{
    return DeviceLocation::shared().settings().reducedAccuracy ? CLAccuracyAuthorizationReducedAccuracy : CLAccuracyAuthorizationFullAccuracy;
}

// Setting any delegate remembers the manager. The first non-null delegate also gets the current
// status on a later loop turn, once per manager; later delegates hear only changes.
void CLLocationManager::setDelegate(Ref<NSObject> delegate)
{
    m_delegate = delegate;
    remember(this);
    if (delegate && !m_heardStatus) {
        m_heardStatus = true;
        dispatch::MainLoop::main().post([weak = Weak<CLLocationManager>(this)] {
            if (auto manager = weak.lock())
                manager->tellStatusIfChanged();
        });
    }
}

// Sends only when the status differs from the last one told, so notices without a change are
// silent. From iOS 14 the callback without a status argument is used when the delegate has it, and
// otherwise the older callback that carries the status number.
void CLLocationManager::tellStatusIfChanged()
{
    int const status = authorizationStatusOfDevice();
    auto delegate = m_delegate.lock();
    if (!delegate || status == m_toldStatus)
        return;
    m_toldStatus = status;
    Ref<CLLocationManager> self(this);
    if (fromIOS14() && delegate->respondsToSelector(kDidChange))
        objc::send<void>(delegate, kDidChange, self);
    else if (delegate->respondsToSelector(kDidChangeStatus))
        objc::send<void>(delegate, kDidChangeStatus, self, status);
}

// Runs from posted notices; restarting updates that waited for an answer rebuilds the event list
// from the current track clock.
void CLLocationManager::authorizationChanged()
{
    tellStatusIfChanged();
    // Updates asked for before the user answered start now, or fail as refused.
    if (m_updating && m_awaitingAuthorization && authorizationStatusOfDevice() != kCLAuthorizationStatusNotDetermined)
        startUpdatingLocation();
}

void CLLocationManager::requestWhenInUseAuthorization() { requestAuthorization("whenInUse"); }
void CLLocationManager::requestAlwaysAuthorization() { requestAuthorization("always"); }

// Recorded before any check, so every repeated request shows in the test record. The device is
// asked only while the status is not determined, and its answer notifies every live manager, not
// only this one.
void CLLocationManager::requestAuthorization(std::string kind)
{
    if (foundation::keepsTestRecords())
        managers().requests.push_back(std::move(kind));
    remember(this);
    if (authorizationStatusOfDevice() != kCLAuthorizationStatusNotDetermined)
        return;
    foundation::DevicePermissions::shared().request(foundation::kLocationPermission, [](PermissionStatus) { tellEveryManager(); });
}

// Turning this on raises when the bundle does not declare the location background mode; turning it
// off needs no check.
void CLLocationManager::setAllowsBackgroundLocationUpdates(bool allows)
{
    if (allows && !declaresBackgroundLocation())
        objc::raise("NSInternalInconsistencyException",
            "allowsBackgroundLocationUpdates needs the \"location\" background mode in UIBackgroundModes");
    m_allowsBackground = allows;
}

// A restart discards the previous run: bumping the run makes its pending events ignore themselves,
// and the distance filter starts again with no last fix.
void CLLocationManager::startUpdatingLocation()
{
    remember(this);
    ++m_run;
    m_updating = true;
    m_lastDelivered = nullptr;
    m_events.clear();
    m_nextEvent = 0;
    int const status = authorizationStatusOfDevice();
    // Nothing is reported until the user answered.
    m_awaitingAuthorization = status == kCLAuthorizationStatusNotDetermined;
    if (m_awaitingAuthorization)
        return;
    // Disabled services or a refused status fail once with kCLErrorDenied on a later loop turn,
    // unless updates were stopped or restarted in the meantime.
    if (!locationServicesEnabled() || status == kCLAuthorizationStatusDenied || status == kCLAuthorizationStatusRestricted) {
        dispatch::MainLoop::main().post([weak = Weak<CLLocationManager>(this), run = m_run] {
            if (auto manager = weak.lock(); manager && manager->m_run == run && manager->m_updating)
                manager->tellFailure(kCLErrorDenied);
        });
        return;
    }
    auto& device = DeviceLocation::shared();
    double const now = device.startTrackClock();
    auto const& settings = device.settings();
    // The fix where the device stands, then what lies ahead.
    long standing = -1;
    // Track points before now lie in the past, and only the last of them with a non-negative
    // accuracy is kept as the standing fix. For example, with times 0, 5 and 10 and now at 6, the
    // point at 5 stands and the point at 10 becomes an event.
    for (std::size_t index = 0; index < settings.track.size(); ++index) {
        double const t = settings.track[index].t;
        if (t < now) {
            if (settings.track[index].horizontalAccuracy >= 0)
                standing = static_cast<long>(index);
        }
        else
            m_events.push_back({ t, static_cast<long>(index), 0 });
    }
    // Failures due at or after now join the list with fix -1, which marks them as failures.
    for (auto const& failure : settings.failAt) {
        if (failure.t >= now)
            m_events.push_back({ failure.t, -1, failure.code });
    }
    // The stable sort keeps a fix before a failure at the same time, since fixes were appended
    // first; the standing fix is inserted after sorting so it comes first, timed at now.
    std::stable_sort(m_events.begin(), m_events.end(), [](Event const& a, Event const& b) { return a.t < b.t; });
    if (standing >= 0)
        m_events.insert(m_events.begin(), Event { now, standing, 0 });
    scheduleNext();
}

void CLLocationManager::stopUpdatingLocation()
{
    // Bumping the run makes any event that is already posted return without effect; m_nextEvent is
    // left alone because a restart resets it.
    ++m_run;
    m_updating = false;
    m_awaitingAuthorization = false;
    m_events.clear();
}

// Posts only the next event, delayed by how far its track time lies ahead in loop time; a time
// already past gives zero delay.
void CLLocationManager::scheduleNext()
{
    if (m_nextEvent >= m_events.size())
        return;
    auto& loop = dispatch::MainLoop::main();
    double const delay = std::max(0.0, DeviceLocation::shared().loopTimeOf(m_events[m_nextEvent].t) - loop.now());
    loop.postDelayed(delay, [weak = Weak<CLLocationManager>(this), run = m_run] {
        if (auto manager = weak.lock())
            manager->runEvent(run);
    });
}

void CLLocationManager::runEvent(unsigned run)
{
    // Events from an earlier run, after a stop, or past the end do nothing.
    if (run != m_run || !m_updating || m_nextEvent >= m_events.size())
        return;
    // The index advances before delivery, and the run is checked again afterwards, because the
    // delegate's callback may stop or restart updates.
    Event const event = m_events[m_nextEvent++];
    if (event.fix >= 0)
        deliver(DeviceLocation::shared().fixAt(static_cast<std::size_t>(event.fix)));
    else
        tellFailure(event.failure);
    if (run == m_run && m_updating)
        scheduleNext();
}

void CLLocationManager::deliver(Ref<CLLocation> location)
{
    // Fixes with negative accuracy are dropped. With a positive filter, a fix nearer than the
    // filter to the last one delivered is skipped and does not become the new reference: with 50
    // m, fixes 30 m and then 60 m from the last delivered one are dropped and then delivered.
    if (!location || location->horizontalAccuracy() < 0)
        return;
    if (m_lastDelivered && m_distanceFilter > 0 && location->distanceFromLocation(m_lastDelivered.get()) < m_distanceFilter)
        return;
    // Becomes the reference even when no delegate hears it, so the filter follows accepted fixes
    // rather than received messages.
    m_lastDelivered = location;
    auto delegate = m_delegate.lock();
    if (delegate && delegate->respondsToSelector(kDidUpdate))
        objc::send<void>(delegate, kDidUpdate, Ref<CLLocationManager>(this), foundation::NSArray::arrayWithObject(location.get()));
}

void CLLocationManager::tellFailure(long code)
{
    auto delegate = m_delegate.lock();
    if (!delegate || !delegate->respondsToSelector(kDidFail))
        return;
    // The message follows the platform's wording with the numeric code inserted, such as "error 1"
    // for code 1.
    auto error = foundation::NSError::create({ kCLErrorDomain, code, "The operation couldn't be completed. (kCLErrorDomain error " + std::to_string(code) + ".)" });
    objc::send<void>(delegate, kDidFail, Ref<CLLocationManager>(this), error);
}

// Sets the device permission without any request, then posts a notice to every live manager.
void CLLocationManager::setAuthorizationStatus(int status)
{
    foundation::DevicePermissions::shared().set(foundation::kLocationPermission, permissionOf(status));
    tellEveryManager();
}

// Only managers updating at the time of the call get the error, each on a later turn and only
// while that same run is still going.
void CLLocationManager::failUpdates(long code)
{
    for (auto const& manager : liveManagers()) {
        if (!manager->m_updating)
            continue;
        dispatch::MainLoop::main().post([weak = Weak<CLLocationManager>(manager.get()), run = manager->m_run, code] {
            if (auto alive = weak.lock(); alive && alive->m_run == run && alive->m_updating)
                alive->tellFailure(code);
        });
    }
}

std::vector<std::string> CLLocationManager::authorizationRequests() { return managers().requests; }

int CLLocationManager::updatingManagerCount()
{
    int count = 0;
    for (auto const& manager : liveManagers())
        count += manager->m_updating ? 1 : 0;
    return count;
}

// Clears the remembered managers and the recorded requests without touching the managers, so a
// live manager is forgotten until it is remembered again.
void CLLocationManager::resetLocationManagers() { managers() = ManagersState {}; }

}
