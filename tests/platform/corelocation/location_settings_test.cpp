/*
 * Tests LocationSettings::parse on a JSON section. The section can hold a services flag, reduced
 * accuracy, a track given inline or as a file path, placemarks with a radius, and failures at
 * given times. Parsing either fills the fields or returns an error whose message names the key or
 * rule that failed. Each refusal case checks only that its fragment appears in the message.
 * parseTrack is also called directly, on a value built in code.
 */
#include "platform/corelocation/location_settings.h"
#include "platform/foundation/json.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using corelocation::LocationSettings;
using foundation::Value;

// Dereferences the parse result, so the test texts are expected to be valid JSON.
Value json(std::string_view text) { return *foundation::parseJson(text); }

TEST(LocationSettings, ReadsTheSectionWithATrackInlineOrAsAFile)
{
    auto settings = LocationSettings::parse(json(R"({"services": false, "reducedAccuracy": true,
        "track": [{"t": 0, "lat": 31.23, "lon": 121.47, "alt": 5, "hacc": 10, "vacc": 5, "speed": -1, "course": -1},
                  {"t": 2, "lat": 31.24, "lon": 121.48}],
        "placemarks": [{"lat": 31.23, "lon": 121.47, "radius": 300, "city": "Shanghai", "cityCode": "021"}],
        "failAt": [{"t": 5, "code": 2}]})"));
    ASSERT_TRUE(settings) << settings.error().message;
    EXPECT_FALSE(settings->services);
    EXPECT_TRUE(settings->reducedAccuracy);
    ASSERT_EQ(settings->track.size(), 2u);
    // An explicit -1 is kept as given, while an absent speed stays nullopt so it can be derived
    // later.
    EXPECT_EQ(settings->track[0].speed, -1.0) << "given as not known";
    EXPECT_EQ(settings->track[1].speed, std::nullopt) << "to be derived";
    EXPECT_EQ(settings->placemarks[0].cityCode, "021");
    EXPECT_EQ(settings->placemarks[0].radius, 300);
    EXPECT_EQ(settings->failAt[0].code, 2);

    // A string in place of an array is kept as trackFile and is not read here.
    auto inFile = LocationSettings::parse(json(R"({"track": "device/track.json"})"));
    ASSERT_TRUE(inFile);
    EXPECT_EQ(inFile->trackFile, "device/track.json");
}

TEST(LocationSettings, RefusesOutOfRangeOrUnknownValues)
{
    struct Case {
        char const* section;
        char const* named;
    };
    Case const cases[] = {
        { R"({"track": [{"t": 0, "lat": 90.5, "lon": 0}]})", "\"lat\" is within ±90" },
        { R"({"track": [{"t": 0, "lat": 0, "lon": -180.1}]})", "\"lon\" is within ±180" },
        { R"({"track": [{"t": 0, "lat": 0}]})", "\"lat\" and \"lon\"" },
        { R"({"track": [{"t": 0, "lat": 0, "lon": 0, "hacc": "10"}]})", "\"hacc\" is a finite number" },
        { R"({"track": [{"t": 2, "lat": 0, "lon": 0}, {"t": 1, "lat": 0, "lon": 0}]})", "not before" },
        { R"({"track": [{"t": 0, "lat": 0, "lon": 0, "heading": 3}]})", "unknown key \"heading\"" },
        { R"({"placemarks": [{"lat": 0, "lon": 200}]})", "\"lon\" is within ±180" },
        { R"({"placemarks": [{"lat": 0, "lon": 0, "town": "x"}]})", "unknown key \"town\"" },
        { R"({"failAt": [{"t": 1, "code": "x"}]})", "\"code\"" },
        { R"({"gps": true})", "unknown key \"gps\"" },
        { R"({"services": 1})", "\"services\" is true or false" },
    };
    // Every case must fail, and its message must contain the named fragment.
    for (auto const& [section, named] : cases) {
        SCOPED_TRACE(section);
        auto settings = LocationSettings::parse(json(section));
        ASSERT_FALSE(settings);
        EXPECT_NE(settings.error().message.find(named), std::string::npos) << settings.error().message;
    }
    // Numbers that are not finite cannot come from JSON text, but can from a value built in code.
    auto infinite = LocationSettings::parseTrack(Value::array({ Value::dictionary({ { "t", 0 }, { "lat", INFINITY }, { "lon", 0 } }) }));
    ASSERT_FALSE(infinite);
    EXPECT_NE(infinite.error().message.find("finite"), std::string::npos);
}

}
