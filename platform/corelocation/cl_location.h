#pragma once

// One position fix. Immutable; safe to share between threads. Negative accuracies, speeds and
// courses mean "not known", as on the platform.

#include "platform/objc/object.h"

namespace corelocation {

struct CLLocationCoordinate2D {
    double latitude { 0 };
    double longitude { 0 };
};

inline constexpr double kCLDistanceFilterNone = -1;
inline constexpr double kCLLocationAccuracyBest = -1;
inline constexpr double kCLLocationAccuracyHundredMeters = 100;

class CLLocation : public NSObject {
    OBJC_CLASS(CLLocation, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CLLocation>&);

    struct Fields {
        CLLocationCoordinate2D coordinate;
        double altitude { 0 };
        double horizontalAccuracy { 0 };
        double verticalAccuracy { 0 };
        double speed { -1 };
        double course { -1 };
        // Seconds since 1970.
        double timestamp { 0 };
    };
    static Ref<CLLocation> create(Fields);
    // initWithLatitude:longitude:
    static Ref<CLLocation> create(double latitude, double longitude);

    CLLocation() = default;

    CLLocationCoordinate2D coordinate() const { return m_fields.coordinate; }
    double latitude() const { return m_fields.coordinate.latitude; }
    double longitude() const { return m_fields.coordinate.longitude; }
    double altitude() const { return m_fields.altitude; }
    double horizontalAccuracy() const { return m_fields.horizontalAccuracy; }
    double verticalAccuracy() const { return m_fields.verticalAccuracy; }
    double speed() const { return m_fields.speed; }
    double course() const { return m_fields.course; }
    double timestamp() const { return m_fields.timestamp; }

    // "distanceFromLocation:": metres along the geodesic (the geodesy module's); infinite
    // when the module is missing, so that no filter ever holds a fix back for it.
    double distanceFromLocation(CLLocation const* other) const;

private:
    Fields m_fields;
};

}
