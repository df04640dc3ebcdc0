// The services demo app, run as `scripts/run examples/services` runs it.

#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using hosttest::HostRun;

namespace {

TEST_F(HostRun, TheServicesAppPrintsWhatThePhonesServicesTellIt)
{
    std::string const sharedPart = "Services demo\n"
                                   // Push.
                                   "Token: 0a1b2c3d4e5f\n"
                                   "Notifications: authorized\n"
                                   "Push receive (messages): Flash sale: 20% off </script> \"today\"<LS>only {\"sale\":true}\n"
                                   "Push click (taps): Your parcel is on its way {\"order\":12}\n"
                                   // Local notifications show in the foreground; each reaches the page once, at its tap.
                                   "Push click (taps): Your local reminder {\"local\":1}\n"
                                   "Push click (taps): Tap to go on {\"local\":2}\n"
                                   // Share and speech.
                                   "Share services: sample\n"
                                   "Signed in to sample: true\n"
                                   "Sent through sample: 0\n"
                                   "The user looks at the share sheet.\n"
                                   "Shared through the system sheet: 0\n"
                                   "Hearing: hel\n"
                                   "Heard: hello\n"
                                   "Volume: 40\n"
                                   "Recognition ended\n"
                                   // Login.
                                   "Login services: sample\n";
    // Payment returns through the app's URL, its result verified with the test key.
    std::string const payment = "Payment channels: 支付宝 (alipay, ready)\n"
                                "Paid through alipay: 9000\n";
    std::string const geolocation = "Position: 31.2304, 121.4737 (wgs84), Shanghai Huangpu, Nanjing Road 100\n"
                                    "Watch 1: 31.2304, 121.4737\n"
                                    "Watch 2: 31.2314, 121.4737\n"
                                    "Watch 3: 31.2324, 121.4737\n"
                                    "Watch cleared.\n";
    auto const app = std::filesystem::path(VEXA_EXAMPLES_DIR) / "services";
    auto const first = run(app);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_EQ(first.out, sharedPart + "Not logged in yet (-1001)\n"
                                      "Logged in to sample: o1\n" + payment + geolocation);
    // The login saved when the user left the app is read back by the next run.
    auto const second = run(app);
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_EQ(second.out, sharedPart + "Saved login read back: Sample\n" + payment + geolocation);
    EXPECT_EQ((first.out + first.err + second.out + second.err).find("t1"), std::string::npos) << "the token is never printed";
}

}
