/*
 * Tests the "Share" plugin's actions, which the fixture's call() invokes: listing services,
 * authorising, sending, forbidding and the two unsupported requests. TGShareSample stands in for a
 * provider; setBehaviour sets, for each type, whether it starts authorised, how long it takes to
 * answer and which failure code it returns, and records() lists the operations it performed.
 * loop.advance drives virtual time, which lets the tests pin the 0.1 s delay before each send, the
 * holding of sends until authorisation, and the answers given to waiting callbacks.
 */
#include "tests/services/share/share_fixture.h"

#include "runtime/engine/tmb_core.h"
#include "services/share/tg_share.h"
#include "services/share/tg_share_manager.h"

using foundation::Value;
using sharetest::json;

namespace {

class ShareServiceTest : public sharetest::ShareFixture { };

TEST_F(ShareServiceTest, ListsItsServicesAndSkipsAbsentAndForeignClasses)
{
    // Only "sample" names a share service class: "gone" names no class, and "foreign" and "plugin"
    // name classes that are not share services, so all three are skipped.
    start(json(R"({"sample": "TGShareSample", "gone": "NoSuchShareClass", "foreign": "TGJSRequest", "plugin": "TGShareManager"})"));
    call("getServices", Value::array({ "cb" }));
    // A service that was never authorised still lists "accessToken", as an empty string.
    EXPECT_EQ(messages("cb"), std::vector<Value> { json(R"([{"authenticated": false, "nativeClient": false,
        "accessToken": "", "description": "Our sample share service", "id": "sample"}])") });
}

TEST_F(ShareServiceTest, EachSendStartsATenthOfASecondAfterItsOwnCall)
{
    // The sample is authorised and takes 10 s to answer each send, so no send finishes during this
    // test.
    TGShareSample::setBehaviour("sample", { .authorized = true, .after = 10 });
    start();
    call("send", Value::array({ "s1", "sample", json(R"({"content": "one"})") }));
    loop.advance(0.05);
    // The type matches case-insensitively, so "SAMPLE" reaches the sample service.
    call("send", Value::array({ "s2", "SAMPLE", json(R"({"content": "two"})") }));
    // At 0.099 s the first send, due at 0.1 s, has not started yet.
    loop.advance(0.049);
    EXPECT_EQ(sends(), 0u);
    loop.advance(0.002);
    EXPECT_EQ(sends(), 1u) << "the first starts 0.1 s after its call";
    // At 0.149 s the second send, called at 0.05 s and due at 0.15 s, has not started yet.
    loop.advance(0.048);
    EXPECT_EQ(sends(), 1u);
    loop.advance(0.002);
    ASSERT_EQ(sends(), 2u) << "the second does not wait for the first to finish";
    EXPECT_EQ(TGShareSample::records()[1].payload["content"], Value("two"));
    // Starting a send sets this core flag.
    EXPECT_TRUE(TMBCore::Instance()->isOauth_Pay_Share());
}

TEST_F(ShareServiceTest, AnEarlySendHearsOnceThatItWaitsThenGoesAfterTheAuthorization)
{
    // The sample starts unauthorised and takes 0.2 s to answer each operation, so a send must
    // wait.
    TGShareSample::setBehaviour("sample", { .after = 0.2 });
    start();
    call("send", Value::array({ "s1", "sample", json(R"({"content": "early"})") }));
    loop.advance(5);
    auto waiting = answers("s1");
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].message()["code"], Value(64003));
    // The waiting answer keeps the callback open for the final answer.
    EXPECT_TRUE(waiting[0].keepCallback()) << "the send answers again once it went";
    EXPECT_EQ(sends(), 0u);

    call("authorize", Value::array({ "a1", "sample" }));
    loop.advance(0.2);
    ASSERT_EQ(answers("a1").size(), 1u);
    EXPECT_EQ(answers("a1")[0].message()["authenticated"], Value(true));
    // The sample's token is "sample-token-" followed by the service type.
    EXPECT_EQ(answers("a1")[0].message()["accessToken"], Value("sample-token-sample"));
    // The queued send starts 0.1 s after the authorisation, following the same delay rule as a
    // direct send.
    loop.advance(0.1);
    EXPECT_EQ(sends(), 1u);
    loop.advance(0.2);
    auto sent = answers("s1");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].status(), 1);
    // A success answers with status 1 and the message 0, and closes the callback.
    EXPECT_EQ(sent[1].message(), Value(0));
    EXPECT_FALSE(sent[1].keepCallback());
}

TEST_F(ShareServiceTest, AFailedAuthorizationAnswersEveryQueuedSendWithItsError)
{
    // The authorisation fails with code 1001, which every send queued behind it also receives.
    TGShareSample::setBehaviour("sample", { .authorize = ShareSampleBehaviour::Answer::Fail, .authorizeCode = 1001 });
    start();
    call("send", Value::array({ "s1", "sample", json(R"({"content": "a"})") }));
    call("send", Value::array({ "s2", "sample", json(R"({"content": "b"})") }));
    loop.advance(0.1);
    call("authorize", Value::array({ "a1", "sample" }));
    loop.advance(0.2);
    EXPECT_EQ(answers("a1").at(0).message()["code"], Value(1001));
    for (auto const* callbackId : { "s1", "s2" }) {
        auto heard = answers(callbackId);
        ASSERT_EQ(heard.size(), 2u) << callbackId;
        EXPECT_EQ(heard[0].message()["code"], Value(64003));
        EXPECT_EQ(heard[1].message()["code"], Value(1001));
        EXPECT_FALSE(heard[1].keepCallback());
    }
    // After the failure the queue is empty, so nothing is ever sent.
    loop.advance(5);
    EXPECT_EQ(sends(), 0u);
}

TEST_F(ShareServiceTest, ASendFailureAnswersWithTheProvidersCode)
{
    TGShareSample::setBehaviour("sample", { .authorized = true, .send = ShareSampleBehaviour::Answer::Fail, .sendCode = 2002 });
    start();
    call("send", Value::array({ "s1", "sample", json(R"({"content": "a"})") }));
    loop.advance(0.3);
    ASSERT_EQ(answers("s1").size(), 1u);
    EXPECT_EQ(answers("s1")[0].message()["code"], Value(2002));
    call("send", Value::array({ "s2", "sample", Value("not a message") }));
    loop.advance(1);
    // A message that is not a dictionary is dropped with no answer at all, so its callback never
    // closes.
    EXPECT_TRUE(answers("s2").empty()) << "a message that is not a dictionary is not sent nor answered";
}

TEST_F(ShareServiceTest, ForbidForgetsTheAuthorization)
{
    TGShareSample::setBehaviour("sample", { .authorized = true });
    start();
    call("authorize", Value::array({ "a1", "sample" }));
    EXPECT_EQ(answers("a1").at(0).message()["authenticated"], Value(true)) << "an authenticated service answers at once";
    // Forbid also matches the type without regard to case.
    call("forbid", Value::array({ "Sample" }));
    call("getServices", Value::array({ "cb" }));
    auto const described = answers("cb").at(0).message()[0];
    EXPECT_EQ(described["authenticated"], Value(false));
    // After forbid the description has no "accessToken" key at all, not even an empty one.
    EXPECT_FALSE(described.asDictionary().contains("accessToken"));
}

TEST_F(ShareServiceTest, ATypeWithoutAServiceAnswersItsCode)
{
    start();
    call("authorize", Value::array({ "a1", "nosuch" }));
    call("send", Value::array({ "s1", "nosuch", json(R"({})") }));
    // A send with no type argument gets the same code as an unknown type.
    call("send", Value::array({ "s2" }));
    call("launchMiniProgram", Value::array({ "m1", "nosuch" }));
    call("openCustomerServiceChat", Value::array({ "m2", "sample" }));
    // Forbidding an unknown type gives no answer here, so the loop below does not check it.
    call("forbid", Value::array({ "nosuch" }));
    for (auto const* callbackId : { "a1", "s1", "s2" })
        EXPECT_EQ(answers(callbackId).at(0).message()["code"], Value(640018)) << callbackId;
    EXPECT_EQ(answers("m1").at(0).message()["code"], Value(-3));
    EXPECT_EQ(answers("m2").at(0).message()["code"], Value(-3)) << "the sample declines mini programs";
}

}

namespace {

TEST_F(ShareServiceTest, TheFeaturesArgumentNamesTheServiceMadeAtTheStart)
{
    // The app is built directly because the features dictionary carries both "extends" and
    // "argument", which start() does not set.
    m_app = std::make_unique<runtime::testing::TestApp>(runtime::testing::TestApp::Options {
        .plugins = { { "Share", "TGShareManager" } },
        .features = json(R"({"Share": {"extends": {"sample": "TGShareSample", "other": "TGShareSample"}, "argument": "other"}})"),
    });
    auto manager = objc::ref_cast<TGShareManager>(*m_app->mainFrame()->pluginHost().pluginNamed("Share"));
    ASSERT_TRUE(manager);
    // "argument" selects one type from "extends", so only "other" is made.
    ASSERT_EQ(manager->shareServices().size(), 1u);
    EXPECT_EQ(manager->shareServices()[0]->type(), "other");
    // The service's name is the plugin's name, not its type.
    EXPECT_EQ(manager->shareServices()[0]->name(), "Share");
    EXPECT_EQ(manager->shareServices()[0]->content(), "Our sample share service");
}

}
