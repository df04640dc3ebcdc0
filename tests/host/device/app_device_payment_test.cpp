/*
 * Checks how the payment part of the device section is parsed: how the provider ends an order,
 * after what delay, which signing name it uses, and the result it returns. Each case splices JSON
 * in as device.payment, parses the manifest, and then inspects device.payment or the error
 * message.
 */
#include "tests/host/device/manifest_with_device.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using runtime::DevicePayment;

foundation::ErrorOr<ManifestWithDevice> withPaymentSection(std::string const& payment)
{
    return parseManifestWithDevice(R"({"id": "a", "launch": "index.js", "device": {"payment": )" + payment + "}}");
}

TEST(DevicePaymentSection, ReadsHowTheProviderEndsAnOrder)
{
    struct Case {
        char const* payment;
        DevicePayment::Via via;
        double after;
        char const* signWith;
        char const* status;
    };
    // An empty object still yields a payment section with via callback, after 0.5, signWith test
    // and resultStatus 9000; signWith none becomes the empty string, and a given result replaces
    // the default.
    Case const cases[] = {
        { R"({})", DevicePayment::Via::callback, 0.5, "test", "9000" },
        { R"({"via": "url", "after": 1, "signWith": "other"})", DevicePayment::Via::url, 1, "other", "9000" },
        { R"({"via": "both", "signWith": "none", "result": {"resultStatus": "6001", "memo": "m"}})", DevicePayment::Via::both, 0.5, "", "6001" },
        { R"({"via": "never"})", DevicePayment::Via::never, 0.5, "test", "9000" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.payment);
        auto manifest = withPaymentSection(c.payment);
        ASSERT_TRUE(manifest) << manifest.error().message;
        auto const& payment = manifest->device.payment;
        ASSERT_TRUE(payment);
        EXPECT_EQ(payment->via, c.via);
        EXPECT_EQ(payment->after, c.after);
        EXPECT_EQ(payment->signWith, c.signWith);
        EXPECT_EQ(payment->result["resultStatus"], foundation::Value(c.status));
    }
}

TEST(DevicePaymentSection, RefusesBadValuesNamingThem)
{
    struct Refused {
        char const* payment;
        char const* names;
    };
    // A resultStatus must be a string, so the number 9000 is refused under result, and signWith
    // mine is refused while test, other and none are accepted.
    Refused const cases[] = {
        { R"([])", "\"payment\"" },
        { R"({"result": {"resultStatus": 9000}})", "\"result\"" },
        { R"({"via": "post"})", "\"via\"" },
        { R"({"after": -1})", "\"after\"" },
        { R"({"signWith": "mine"})", "\"signWith\"" },
        { R"({"colour": 1})", "\"colour\"" },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.payment);
        auto manifest = withPaymentSection(row.payment);
        ASSERT_FALSE(manifest);
        EXPECT_NE(manifest.error().message.find(row.names), std::string::npos) << manifest.error().message;
    }
}

}
