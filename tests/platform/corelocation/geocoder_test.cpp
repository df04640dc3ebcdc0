/*
 * Tests reverse geocoding against placemark entries held in the shared device settings, and checks
 * the geodesy front against its module. The reverse helper starts a lookup and checks that the
 * completion has not run yet. It then turns the main loop once by zero seconds and returns the
 * first placemark as "locality/name". When no placemark comes back, it returns none and can store
 * the error's code.
 */
#include "tests/platform/corelocation/corelocation_fixture.h"

#include "platform/corelocation/cl_geocoder.h"
#include "platform/corelocation/cl_placemark.h"
#include "platform/corelocation/geodesy.h"
#include "platform/objc/named_call.h"

namespace cltest {
namespace {

using namespace corelocation;

class Geocoder : public CoreLocationFixture {
protected:
    // The nearest entry within its radius, the street joined with its number when no POI names
    // the place; none for a location no entry reaches.
    std::optional<std::string> reverse(double latitude, double longitude, long long* errorCode = nullptr)
    {
        std::optional<std::string> answer;
        bool called = false;
        CLGeocoder::create()->reverseGeocodeLocation(CLLocation::create(latitude, longitude),
            [&](Ref<foundation::NSArray> placemarks, Ref<foundation::NSError> error) {
                called = true;
                // Only the first placemark is read, and an empty array leaves the answer empty.
                if (placemarks && placemarks->count())
                    answer = objc::ref_cast<CLPlacemark>(placemarks->firstObject())->locality() + "/"
                        + objc::ref_cast<CLPlacemark>(placemarks->firstObject())->name();
                if (error && errorCode)
                    *errorCode = error->code();
            });
        // The completion must not run inside reverseGeocodeLocation itself.
        EXPECT_FALSE(called) << "answers on a later turn";
        // Advancing by zero runs the work already due, which includes the geocoder's answer.
        loop.advance(0);
        EXPECT_TRUE(called);
        return answer;
    }
};

TEST_F(Geocoder, AnswersTheNearestPlacemarkWithinItsRadiusElseNoResult)
{
    LocationSettings settings;
    settings.placemarks = {
        PlacemarkEntry { .latitude = 31.0, .longitude = 121.0, .radius = 500, .city = "Near", .street = "Main Road", .streetNum = "1" },
        PlacemarkEntry { .latitude = 31.003, .longitude = 121.0, .radius = 1000, .city = "Far", .poiName = "Tower" },
    };
    DeviceLocation::shared().set(settings);

    EXPECT_EQ(reverse(31.0, 121.0), "Near/Main Road 1");
    EXPECT_EQ(reverse(31.002, 121.0), "Far/Tower") << "222 m from the first, beyond its radius";
    // 31.0018 is about 200 m from the first entry and about 133 m from the second, so the nearer
    // entry wins.
    EXPECT_EQ(reverse(31.0018, 121.0), "Far/Tower") << "within both, nearer the second";
    long long code = -1;
    // One degree north of both entries is about 111 km away, beyond every radius, so the result is
    // empty and an error code is set.
    EXPECT_EQ(reverse(32.0, 121.0, &code), std::nullopt);
    EXPECT_EQ(code, kCLErrorGeocodeFoundNoResult);
    // The four reverse() calls above each count, including the one that found nothing.
    EXPECT_EQ(CLGeocoder::reverseGeocodeCount(), 4);
}

TEST_F(Geocoder, TheGeodesyFrontAgreesWithItsModule)
{
    // Every call that geodesy::calls() lists must come back with no refusal.
    for (auto const& call : geodesy::calls())
        EXPECT_EQ(objc::refusalOf(call), std::nullopt) << call.selector;
    // One degree of longitude along the equator is 111319.49 m.
    EXPECT_NEAR(*geodesy::distance(0, 0, 0, 1), 111319.49, 0.01);
    // A point due west gives an azimuth of 270 degrees.
    EXPECT_NEAR(*geodesy::azimuth(0, 0, 0, -1), 270, 1e-9);
}

}
}
