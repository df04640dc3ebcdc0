/*
 * Stores one fix's fields as given and reads them back through getters registered as properties;
 * the only computed value is the geodesic distance to another fix, which goes through the geodesy
 * module.
 */
#include "platform/corelocation/cl_location.h"

#include "platform/corelocation/geodesy.h"
#include "platform/objc/class_builder.h"

#include <limits>

OBJC_DEFINE_CLASS(corelocation::CLLocation)

namespace corelocation {

void CLLocation::defineMethods(objc::ClassBuilder<CLLocation>& b)
{
    b.property("latitude", &CLLocation::latitude);
    b.property("longitude", &CLLocation::longitude);
    b.property("altitude", &CLLocation::altitude);
    b.property("horizontalAccuracy", &CLLocation::horizontalAccuracy);
    b.property("verticalAccuracy", &CLLocation::verticalAccuracy);
    b.property("speed", &CLLocation::speed);
    b.property("course", &CLLocation::course);
}

Ref<CLLocation> CLLocation::create(Fields fields)
{
    auto location = objc::make<CLLocation>();
    location->m_fields = fields;
    return location;
}

Ref<CLLocation> CLLocation::create(double latitude, double longitude)
{
    // Every other field keeps its default: zero altitude, zero accuracies and zero timestamp, with
    // -1 for speed and course.
    return create(Fields { .coordinate = { latitude, longitude } });
}

double CLLocation::distanceFromLocation(CLLocation const* other) const
{
    if (!other)
        return std::numeric_limits<double>::infinity();
    auto metres = geodesy::distance(latitude(), longitude(), other->latitude(), other->longitude());
    return metres ? *metres : std::numeric_limits<double>::infinity();
}

}
