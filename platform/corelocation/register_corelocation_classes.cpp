#include "platform/corelocation/register_corelocation_classes.h"

#include "platform/corelocation/cl_geocoder.h"
#include "platform/corelocation/cl_location.h"
#include "platform/corelocation/cl_location_manager.h"
#include "platform/corelocation/cl_placemark.h"
#include "platform/corelocation/device_location.h"
#include "platform/device/device_permissions.h"
#include "platform/foundation/register_foundation_classes.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/registry.h"

namespace corelocation {

void registerCoreLocationClasses()
{
    // Foundation's classes are registered before the location classes, which derive from NSObject.
    foundation::registerFoundationClasses();
    // The location permission.
    foundation::addStandInReset(&foundation::DevicePermissions::reset);
    objc::registerClass<CLLocation>();
    objc::registerClass<CLLocationManager>();
    objc::registerClass<CLPlacemark>();
    objc::registerClass<CLGeocoder>();
    foundation::addStandInReset(&resetCoreLocationState);
}

// Managers and geocoders are reset first; the device state then returns to services on, full
// accuracy, no track and no placemarks.
void resetCoreLocationState()
{
    CLLocationManager::resetLocationManagers();
    CLGeocoder::resetGeocoders();
    DeviceLocation::reset();
}

}
