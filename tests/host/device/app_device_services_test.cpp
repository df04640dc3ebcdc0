/*
 * Checks two optional parts of the device section. The first is share, a list of share services
 * and how each answers authorize and send requests. The second is speech, an engine name with a
 * timed script of recognition events. Both are absent unless the device section names them. Each
 * case splices JSON in as the device value, parses the manifest, and then reads device.share and
 * device.speech or the error.
 */
#include "tests/host/device/manifest_with_device.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using runtime::DeviceShareService;
using runtime::DeviceSpeechStep;

foundation::ErrorOr<ManifestWithDevice> withDeviceSections(std::string const& device)
{
    return parseManifestWithDevice(R"({"id": "a", "launch": "index.js", "device": )" + device + "}");
}

TEST(DeviceServices, ReadTheShareProvidersAndTheSpeechScript)
{
    auto manifest = withDeviceSections(R"({
        "share": {"services": [{"id": "sample"},
            {"id": "weixin", "authorized": true, "authorize": {"fail": 1001}, "send": "never", "after": 0}]},
        "speech": {"script": [{"at": 0.5, "partial": "hel"}, {"at": 1, "final": "hello"}, {"at": 1.2, "volume": 40},
            {"at": 1.5, "end": true}, {"at": 2, "error": 61003}]}})");
    ASSERT_TRUE(manifest) << manifest.error().message;
    auto const& share = manifest->device.share;
    ASSERT_TRUE(share);
    ASSERT_EQ(share->services.size(), 2u);
    // A service given only an id is unauthorised, succeeds at both authorize and send, and answers
    // after 0.2.
    EXPECT_EQ(share->services[0].id, "sample");
    EXPECT_FALSE(share->services[0].authorized);
    EXPECT_EQ(share->services[0].authorize, DeviceShareService::Answer::success);
    EXPECT_EQ(share->services[0].send, DeviceShareService::Answer::success);
    EXPECT_EQ(share->services[0].after, 0.2);
    EXPECT_TRUE(share->services[1].authorized);
    // An object with fail turns that answer into a failure and keeps its code in authorizeCode;
    // the string never maps to never, and an after of 0 is kept.
    EXPECT_EQ(share->services[1].authorize, DeviceShareService::Answer::fail);
    EXPECT_EQ(share->services[1].authorizeCode, 1001);
    EXPECT_EQ(share->services[1].send, DeviceShareService::Answer::never);
    EXPECT_EQ(share->services[1].after, 0);

    auto const& speech = manifest->device.speech;
    ASSERT_TRUE(speech);
    // The engine defaults to sample when not given.
    EXPECT_EQ(speech->engine, "sample");
    ASSERT_EQ(speech->script.size(), 5u);
    // Each step has an at time and exactly one event, and the event key that is present sets kind;
    // partial and final fill text, and volume fills number.
    EXPECT_EQ(speech->script[0].kind, DeviceSpeechStep::Kind::partial);
    EXPECT_EQ(speech->script[0].text, "hel");
    EXPECT_EQ(speech->script[1].kind, DeviceSpeechStep::Kind::final);
    EXPECT_EQ(speech->script[2].kind, DeviceSpeechStep::Kind::volume);
    EXPECT_EQ(speech->script[2].number, 40);
    EXPECT_EQ(speech->script[3].kind, DeviceSpeechStep::Kind::end);
    EXPECT_EQ(speech->script[4].kind, DeviceSpeechStep::Kind::error);
    EXPECT_EQ(speech->script[4].at, 2);

    auto plain = withDeviceSections("{}");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->device.share);
    EXPECT_FALSE(plain->device.speech);
}

TEST(DeviceServices, RefuseUnknownKeysAndBadValuesNamingThem)
{
    struct Refused {
        char const* device;
        char const* names;
    };
    // A step with no event or with two events is refused as not one thing, end must be true, and a
    // service needs a non-empty id.
    Refused const cases[] = {
        { R"({"share": []})", "\"share\"" },
        { R"({"share": {"providers": []}})", "\"providers\"" },
        { R"({"share": {"services": {}}})", "\"services\"" },
        { R"({"share": {"services": [{"authorized": true}]}})", "\"id\"" },
        { R"({"share": {"services": [{"id": ""}]}})", "\"id\"" },
        { R"({"share": {"services": [{"id": "s", "authorize": "maybe"}]}})", "\"authorize\"" },
        { R"({"share": {"services": [{"id": "s", "send": {"fail": "x"}}]}})", "\"send\"" },
        { R"({"share": {"services": [{"id": "s", "after": -1}]}})", "\"after\"" },
        { R"({"share": {"services": [{"id": "s", "colour": 1}]}})", "\"colour\"" },
        { R"({"speech": {"engine": 3}})", "\"engine\"" },
        { R"({"speech": {"script": [{"partial": "a"}]}})", "\"at\"" },
        { R"({"speech": {"script": [{"at": 1}]}})", "one thing" },
        { R"({"speech": {"script": [{"at": 1, "partial": "a", "end": true}]}})", "one thing" },
        { R"({"speech": {"script": [{"at": 1, "volume": "loud"}]}})", "\"volume\"" },
        { R"({"speech": {"script": [{"at": 1, "end": false}]}})", "\"end\"" },
        { R"({"speech": {"voice": 1}})", "\"voice\"" },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.device);
        auto manifest = withDeviceSections(row.device);
        ASSERT_FALSE(manifest);
        // Every message must mention device as well as the row's phrase.
        EXPECT_NE(manifest.error().message.find("device"), std::string::npos) << manifest.error().message;
        EXPECT_NE(manifest.error().message.find(row.names), std::string::npos) << manifest.error().message;
    }
}

}
