/*
 * Holds the simulated device's single location state and turns its track into located fixes.
 * startTrackClock fixes the track's zero on the main loop's clock at its first call, and trackTime
 * and loopTimeOf convert between the two clocks. fixAt builds a CLLocation from a stored fix,
 * filling a missing speed and course from the neighbouring fix through the geodesy front.
 */
#include "platform/corelocation/device_location.h"

#include "platform/corelocation/geodesy.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/ns_date.h"

namespace corelocation {

// A function-local static built on first use; reset replaces its contents rather than the object,
// so held references stay valid.
DeviceLocation& DeviceLocation::shared()
{
    static DeviceLocation device;
    return device;
}

void DeviceLocation::set(LocationSettings settings) { m_settings = std::move(settings); }

// Later calls leave the start where it is, so every manager shares one clock: a first call at loop
// time 100 returns 0, and a later call at 112.5 returns 12.5.
double DeviceLocation::startTrackClock()
{
    double const now = dispatch::MainLoop::main().now();
    if (!m_trackStart)
        m_trackStart = now;
    return now - *m_trackStart;
}

std::optional<double> DeviceLocation::trackTime() const
{
    if (!m_trackStart)
        return std::nullopt;
    return dispatch::MainLoop::main().now() - *m_trackStart;
}

// Before the clock has started the offset is 0, so t comes back unchanged.
double DeviceLocation::loopTimeOf(double t) const { return m_trackStart.value_or(0) + t; }

Ref<CLLocation> DeviceLocation::fixAt(std::size_t index)
{
    auto const& track = m_settings.track;
    if (index >= track.size())
        return nullptr;
    auto const& fix = track[index];
    double speed = fix.speed.value_or(-1);
    double course = fix.course.value_or(-1);
    // With a single fix there is no neighbour, so a missing speed or course stays -1.
    if ((!fix.speed || !fix.course) && track.size() > 1) {
        // The first fix is paired with the second (track[0] to track[1]); any later fix is paired
        // with the one before it, so fix 3 is measured from fix 2.
        auto const& from = index > 0 ? track[index - 1] : track[0];
        auto const& to = index > 0 ? fix : track[1];
        auto metres = geodesy::distance(from.latitude, from.longitude, to.latitude, to.longitude);
        double const seconds = to.t - from.t;
        // Speed needs a known distance and a positive time span: 50 m over 10 s gives 5 m/s, while
        // two fixes at the same t keep -1.
        if (!fix.speed && metres && seconds > 0)
            speed = *metres / seconds;
        // A zero distance has no direction, so the course stays -1 in that case.
        if (!fix.course && metres && *metres > 0) {
            if (auto heading = geodesy::azimuth(from.latitude, from.longitude, to.latitude, to.longitude))
                course = *heading;
        }
    }
    return CLLocation::create(CLLocation::Fields {
        .coordinate = { fix.latitude, fix.longitude },
        .altitude = fix.altitude,
        .horizontalAccuracy = fix.horizontalAccuracy,
        .verticalAccuracy = fix.verticalAccuracy,
        .speed = speed,
        .course = course,
        .timestamp = foundation::NSDate::date()->timeIntervalSince1970(),
    });
}

// This also clears the track clock's start, so the next startTrackClock begins a new clock.
void DeviceLocation::reset() { shared() = DeviceLocation {}; }

}
