/*
 * Checks how the login part of the device section is parsed: the single service's answer, failure
 * code and delay, the answer and userInfo objects it carries, and the errors for bad values. Each
 * case splices JSON in as the login value of a minimal manifest and reads manifest->device.login.
 */
#include "tests/host/device/manifest_with_device.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using runtime::DeviceLogin;

// The given text becomes the value of device.login unchanged, so it must be valid JSON.
foundation::ErrorOr<ManifestWithDevice> withLoginSection(std::string const& login)
{
    return parseManifestWithDevice(R"({"id": "a", "launch": "index.js", "device": {"login": )" + login + "}}");
}

TEST(DeviceLoginSection, ReadsTheSampleProvidersAnswers)
{
    struct Case {
        char const* service;
        DeviceLogin::Answer answer;
        std::int64_t failCode;
        double after;
    };
    // A login object with answer succeeds, one with fail gives that code, and the string never
    // maps to never; the delay defaults to 0.3 when after is absent.
    Case const cases[] = {
        { R"({"id": "sample", "login": {"after": 0.5, "answer": {"openid": "o2"}}, "userInfo": {"nickname": "N"}})",
            DeviceLogin::Answer::success, 0, 0.5 },
        { R"({"id": "sample", "login": {"fail": 1003}})", DeviceLogin::Answer::fail, 1003, 0.3 },
        { R"({"id": "sample", "login": "never"})", DeviceLogin::Answer::never, 0, 0.3 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.service);
        auto manifest = withLoginSection(std::string(R"({"services": [)") + c.service + "]}");
        ASSERT_TRUE(manifest) << manifest.error().message;
        auto const& login = manifest->device.login;
        ASSERT_TRUE(login);
        EXPECT_EQ(login->id, "sample");
        EXPECT_EQ(login->login, c.answer);
        EXPECT_EQ(login->failCode, c.failCode);
        EXPECT_EQ(login->after, c.after);
    }
    // A second parse reads the answer and userInfo objects back as values keyed by their fields.
    auto const first = withLoginSection(R"({"services": [{"id": "s", "login": {"answer": {"openid": "o2"}}, "userInfo": {"nickname": "N"}}]})");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->device.login->answer["openid"], foundation::Value("o2"));
    EXPECT_EQ(first->device.login->userInfo["nickname"], foundation::Value("N"));
}

TEST(DeviceLoginSection, RefusesBadValuesNamingThem)
{
    struct Refused {
        char const* login;
        char const* names;
    };
    // Only a single service is allowed, and a login object that carries both answer and fail is
    // refused under fail.
    Refused const cases[] = {
        { R"([])", "\"login\"" },
        { R"({"services": [{"id": "a"}, {"id": "b"}]})", "one service" },
        { R"({"services": [{"id": ""}]})", "\"id\"" },
        { R"({"services": [{"id": "s", "login": "maybe"}]})", "\"login\"" },
        { R"({"services": [{"id": "s", "login": {"after": -1}}]})", "\"after\"" },
        { R"({"services": [{"id": "s", "login": {"answer": {}, "fail": 3}}]})", "\"fail\"" },
        { R"({"services": [{"id": "s", "userInfo": "me"}]})", "\"userInfo\"" },
        { R"({"services": [{"id": "s", "colour": 1}]})", "\"colour\"" },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.login);
        auto manifest = withLoginSection(row.login);
        ASSERT_FALSE(manifest);
        EXPECT_NE(manifest.error().message.find(row.names), std::string::npos) << manifest.error().message;
    }
}

}
