/*
 * Exposes a placemark's eight address parts to the dynamic runtime as properties and builds
 * placemarks from a filled Fields value.
 */
#include "platform/corelocation/cl_placemark.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(corelocation::CLPlacemark)

namespace corelocation {

void CLPlacemark::defineMethods(objc::ClassBuilder<CLPlacemark>& b)
{
    // Each property is registered with a getter alone, unlike a property given a setter as well.
    b.property("name", &CLPlacemark::name);
    b.property("country", &CLPlacemark::country);
    b.property("administrativeArea", &CLPlacemark::administrativeArea);
    b.property("locality", &CLPlacemark::locality);
    b.property("subLocality", &CLPlacemark::subLocality);
    b.property("thoroughfare", &CLPlacemark::thoroughfare);
    b.property("subThoroughfare", &CLPlacemark::subThoroughfare);
    b.property("postalCode", &CLPlacemark::postalCode);
}

Ref<CLPlacemark> CLPlacemark::create(Fields fields)
{
    // The public constructor leaves every part empty, so create is how a placemark gets its
    // content: the fields are moved into the new object before it is returned.
    auto placemark = objc::make<CLPlacemark>();
    placemark->m_fields = std::move(fields);
    return placemark;
}

}
