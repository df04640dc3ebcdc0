/*
 * Wraps the platform location manager as the "system" provider. startLocation checks
 * authorization, then configures and starts updates; the manager's delegate callbacks become
 * provider reports, and its failures are replaced by the provider's own error. Each reverse
 * geocoding uses a new geocoder and reports the first placemark as an address. The manager has
 * this provider as its delegate from construction, so an undetermined authorization triggers the
 * permission request once the platform reports it.
 */
#include "services/geolocation/tg_system_location_server.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/corelocation/cl_geocoder.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_device.h"
#include "runtime/localization/qn_localizable.h"

#include <cctype>
#include <cstdlib>

OBJC_DEFINE_CLASS(TGSystemLocationAddress)
OBJC_DEFINE_CLASS(TGSystemLocationServer)

using namespace corelocation;

void TGSystemLocationAddress::defineMethods(objc::ClassBuilder<TGSystemLocationAddress>& b)
{
    b.classMethod("addressWithCLPlacemark:", &TGSystemLocationAddress::addressWithCLPlacemark);
}

Ref<TGSystemLocationAddress> TGSystemLocationAddress::addressWithCLPlacemark(Ref<CLPlacemark> placemark)
{
    auto address = objc::make<TGSystemLocationAddress>();
    // A null placemark gives an address with every field empty, which toJSObject treats as all
    // missing.
    if (!placemark)
        return address;
    address->country = placemark->country();
    address->province = placemark->administrativeArea();
    address->city = placemark->locality();
    address->district = placemark->subLocality();
    address->street = placemark->thoroughfare();
    address->streetNum = placemark->subThoroughfare();
    address->postalCode = placemark->postalCode();
    // poiName and cityCode are never filled from a placemark and stay empty.
    address->addresses = placemark->name();
    return address;
}

void TGSystemLocationServer::defineMethods(objc::ClassBuilder<TGSystemLocationServer>& b)
{
    b.method("locationManagerDidChangeAuthorization:", &TGSystemLocationServer::didChangeAuthorization);
    b.method("locationManager:didChangeAuthorizationStatus:", &TGSystemLocationServer::didChangeAuthorizationStatus);
    b.method("locationManager:didUpdateLocations:", &TGSystemLocationServer::didUpdateLocations);
    b.method("locationManager:didFailWithError:", &TGSystemLocationServer::didFailWithError);
}

TGSystemLocationServer::TGSystemLocationServer()
    : m_locationManager(CLLocationManager::create())
{
    // The manager has its delegate from the start, so a change of the
    // authorization before the first startLocation: is heard; the manager holds it weakly.
    m_locationManager->setDelegate(Ref<NSObject>(this));
}

TGSystemLocationServer::~TGSystemLocationServer()
{
    // Stops updates and detaches, so the manager does not call back into a provider being
    // destroyed.
    m_locationManager->stopUpdatingLocation();
    m_locationManager->setDelegate(nullptr);
}

bool TGSystemLocationServer::isAuthorized() const
{
    VX_CHECK_MAIN_THREAD();
    int const status = CLLocationManager::authorizationStatusOfDevice();
    // Not-determined counts as authorized here, so startLocation goes ahead and the platform asks
    // the user.
    return status != kCLAuthorizationStatusRestricted && status != kCLAuthorizationStatusDenied;
}

std::optional<std::string> TGSystemLocationServer::getSupportCoorType(std::optional<std::string> const& requested)
{
    if (!requested)
        return std::string("wgs84");
    std::string lowered = *requested;
    for (auto& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The request is returned as written, e.g. "WGS84" comes back as "WGS84"; any other name gives
    // none.
    if (lowered == "wgs84")
        return *requested;
    return std::nullopt;
}

void TGSystemLocationServer::startLocation(bool highAccuracy)
{
    VX_CHECK_MAIN_THREAD();
    if (!isAuthorized()) {
        bool const restricted = CLLocationManager::authorizationStatusOfDevice() == kCLAuthorizationStatusRestricted;
        // Reported synchronously, before startLocation returns; both restricted and denied use
        // code 1.
        reportFailure(foundation::NSError::create({ kTGLocationErrorDomain, 1,
            restricted ? "Application's use of location services is restricted."
                       : "User has explicitly denied authorization for this application" }));
        return;
    }
    // Stops first, so a repeated start reconfigures updates with the new accuracy and starts them
    // again.
    m_locationManager->stopUpdatingLocation();
    m_locationManager->setPausesLocationUpdatesAutomatically(false);
    // atoi reads the leading number, e.g. "10.3.1" gives 10, so background updates need a major
    // version of at least 10.
    int const major = std::atoi(uikit::UIDevice::currentDevice()->systemVersion().c_str());
    if (major > 9 && allowsBackgroundLocationUpdates)
        m_locationManager->setAllowsBackgroundLocationUpdates(true);
    m_started = true;
    m_highAccuracy = highAccuracy;
    // High accuracy reports every movement at best accuracy; otherwise an update needs 10 meters
    // of movement and hundred-meter accuracy is asked.
    m_locationManager->setDistanceFilter(highAccuracy ? kCLDistanceFilterNone : 10);
    m_locationManager->setDesiredAccuracy(highAccuracy ? kCLLocationAccuracyBest : kCLLocationAccuracyHundredMeters);
    m_locationManager->startUpdatingLocation();
}

void TGSystemLocationServer::stopLocation()
{
    VX_CHECK_MAIN_THREAD();
    // When services are off the flags stay set, so a later stop with services on still stops the
    // manager.
    if (!m_started || !CLLocationManager::locationServicesEnabled())
        return;
    m_locationManager->stopUpdatingLocation();
    m_started = false;
    m_highAccuracy = false;
}

void TGSystemLocationServer::reverseGeocodeLocation(Ref<CLLocation> location)
{
    VX_CHECK_MAIN_THREAD();
    CLGeocoder::create()->reverseGeocodeLocation(std::move(location),
        [weak = Weak<TGSystemLocationServer>(this)](Ref<foundation::NSArray> placemarks, Ref<foundation::NSError> error) {
            auto self = weak.lock();
            if (!self)
                return;
            Ref<TGLocationAddress> address;
            // An error or an empty result reports a null address, with a null error as well when
            // the geocoder gave none.
            if (!error && placemarks && placemarks->count())
                address = TGSystemLocationAddress::addressWithCLPlacemark(objc::ref_cast<CLPlacemark>(placemarks->firstObject()));
            self->reportGeocode(std::move(address), std::move(error));
        });
}

void TGSystemLocationServer::didChangeAuthorization(Ref<CLLocationManager> manager)
{
    VX_CHECK_MAIN_THREAD();
    didChangeAuthorizationStatus(manager, manager->authorizationStatus());
}

void TGSystemLocationServer::didChangeAuthorizationStatus(Ref<CLLocationManager>, int status)
{
    VX_CHECK_MAIN_THREAD();
    // Only an undetermined status leads to a request; every decided status is left alone.
    if (status != kCLAuthorizationStatusNotDetermined)
        return;
    // locationDescription 1, which getLocationServer sets from the app's always-usage key, asks
    // for always authorization.
    if (locationDescription == 1)
        m_locationManager->requestAlwaysAuthorization();
    else
        m_locationManager->requestWhenInUseAuthorization();
}

void TGSystemLocationServer::didUpdateLocations(Ref<CLLocationManager>, Ref<foundation::NSArray> locations)
{
    VX_CHECK_MAIN_THREAD();
    std::vector<Ref<CLLocation>> list;
    // A null array is treated as empty, and an empty list is still reported.
    for (auto const& item : locations ? locations->items() : std::vector<Ref<NSObject>> {})
        list.push_back(objc::ref_cast<CLLocation>(item));
    reportUpdate(list, nullptr);
}

void TGSystemLocationServer::didFailWithError(Ref<CLLocationManager>, Ref<foundation::NSError>)
{
    VX_CHECK_MAIN_THREAD();
    // Updates are stopped and the platform error is dropped; the delegate gets code 2 with a
    // localized message instead.
    m_locationManager->stopUpdatingLocation();
    m_started = false;
    reportFailure(foundation::NSError::create({ kTGLocationErrorDomain, 2, QNLocalizable::devLocalizedStringForKey("Unable to get location") }));
}
