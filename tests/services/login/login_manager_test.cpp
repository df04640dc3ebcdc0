/*
 * Drives the OAuth plugin's manager through the bridge. It checks which provider classes the
 * manager lists, how each action answers before and after the list exists, how a service's check
 * box is read, how the listing depends on the reported system version, and that closing the page
 * clears frame pointers. Each test starts an app with start(), builds the services with
 * getServices:, then calls actions and reads what the recorder heard under a callback id. A sample
 * behaviour set before start() holds for the services that app makes.
 */
#include "tests/services/login/login_fixture.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "services/login/tg_oauth.h"
#include "services/login/tg_oauth_manager.h"

using foundation::Value;

// A provider class of the name the manager skips on older systems.
class TGAppleOauth : public TGOauth {
    // Registers the class under its own name with TGOauth as base, so an extends entry can name
    // it.
    OBJC_CLASS(TGAppleOauth, TGOauth)
public:
    static void defineMethods(objc::ClassBuilder<TGAppleOauth>&) { }
    // Runs the base setup first, then sets the id the list reports and the note it shows as the
    // description.
    void initalize() override
    {
        TGOauth::initalize();
        setIdentify("apple");
        setNote("Sign in with the system");
    }
};
OBJC_DEFINE_CLASS(TGAppleOauth)

namespace {

class LoginManagerTest : public logintest::LoginFixture {
protected:
    // Registered before any app starts, so an extends entry naming TGAppleOauth resolves to a
    // class.
    LoginManagerTest() { objc::registerClass<TGAppleOauth>(); }

    // A failed exec is flagged and gives nullopt; otherwise the inner optional is returned, where
    // nullopt stands for an undefined answer.
    std::optional<Value> sync(std::string const& action, Value arguments)
    {
        auto answer = m_app->execSync(*m_app->mainFrame(), "OAuth", action, std::move(arguments));
        EXPECT_TRUE(answer);
        return answer ? *answer : std::nullopt;
    }
};

TEST_F(LoginManagerTest, ListsItsServicesSkippingAbsentAndForeignClasses)
{
    // Only "sample" names a provider class. The missing class, the manager's own class and the
    // non-text value are all dropped without an error answer.
    start(logintest::json(R"({"sample": "TGOauthSample", "gone": "NoSuchLoginClass", "foreign": "TGOauthManager", "number": 3})"));
    call("getServices", Value::array({ "cb" }));
    auto heard = answers("cb");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].status(), 1);
    EXPECT_EQ(heard[0].message(), logintest::json(R"([{"id": "sample", "description": "Our sample login service", "nativeClient": false}])"));
}

TEST_F(LoginManagerTest, NoLoginFeatureListsNothing)
{
    // A null extends leaves the feature out, yet getServices: still answers once, with an empty
    // array.
    start(Value());
    call("getServices", Value::array({ "cb" }));
    ASSERT_EQ(answers("cb").size(), 1u);
    EXPECT_EQ(answers("cb")[0].message(), logintest::json("[]"));
}

// Each action in each situation: what the caller hears ("none": nothing at all).
TEST_F(LoginManagerTest, ActionsAnswerAsTheirSituationSays)
{
    // A zero delay lets the sample answer within the loop.advance(1) below. The behaviour is set
    // once and holds for every app the loop starts.
    OauthSampleBehaviour answering;
    answering.after = 0;
    TGOauthSample::setBehaviour(answering);
    struct Case {
        char const* situation;
        bool listed;
        char const* action;
        Value arguments;
        // -3, 0 (none) or 1 (the service answered with success).
        int expected;
    };
    // Before getServices: every action needing a service answers -3, but logout stays silent.
    // Types match ignoring case, and text options still let login succeed. A missing or non-text
    // type for logout, an unknown type for closeAuthView and a service lacking addPhoneNumber give
    // no answer at all.
    Case const cases[] = {
        { "before getServices:", false, "login", Value::array({ "sample", "cb", Value() }), -3 },
        { "before getServices:", false, "preLogin", Value::array({ "sample", "cb" }), -3 },
        { "before getServices:", false, "authorize", Value::array({ "sample", "cb" }), -3 },
        { "before getServices:", false, "getUserInfo", Value::array({ "sample", "cb" }), -3 },
        { "before getServices:", false, "addPhoneNumber", Value::array({ "sample", "cb" }), -3 },
        { "before getServices:", false, "logout", Value::array({ "sample", "cb" }), 0 },
        { "type in other case", true, "login", Value::array({ "SAMPLE", "cb", "not options" }), 1 },
        { "type in other case", true, "authorize", Value::array({ "Sample", "cb", Value::dictionary({}) }), 1 },
        { "type in other case", true, "logout", Value::array({ "sAmPlE", "cb" }), 1 },
        { "missing type", true, "login", Value::array({ Value(), "cb" }), -3 },
        { "missing type", true, "getUserInfo", Value::array({ Value(), "cb" }), -3 },
        { "missing type", true, "addPhoneNumber", Value::array({ Value(), "cb" }), -3 },
        { "missing type", true, "logout", Value::array({ Value(), "cb" }), 0 },
        { "a type not text", true, "logout", Value::array({ 7, "cb" }), 0 },
        { "unknown type", true, "closeAuthView", Value::array({ "nobody" }), 0 },
        { "service answering NO", true, "preLogin", Value::array({ "sample", "cb" }), -3 },
        { "service without it", true, "addPhoneNumber", Value::array({ "sample", "cb" }), 0 },
    };
    for (auto const& c : cases) {
        // A new app for every case, so services from one case never carry into the next.
        start();
        if (c.listed)
            call("getServices", Value::array({ "list" }));
        call(c.action, c.arguments);
        loop.advance(1);
        auto heard = answers("cb");
        SCOPED_TRACE(std::string(c.situation) + ": " + c.action);
        if (c.expected == 0) {
            EXPECT_TRUE(heard.empty());
            continue;
        }
        ASSERT_EQ(heard.size(), 1u);
        // Any login that gets an answer, refusal included, must leave this core flag set.
        if (std::string_view(c.action) == "login")
            EXPECT_TRUE(TMBCore::Instance()->isOauth_Pay_Share());
        if (c.expected == -3) {
            EXPECT_NE(heard[0].status(), 1);
            EXPECT_EQ(heard[0].message()["code"], Value(-3));
        } else {
            EXPECT_EQ(heard[0].status(), 1);
        }
    }
    // Options reach the service only as a dictionary.
    auto const& records = TGOauthSample::records();
    // The first two records come, in case order, from the login given text options, which arrives
    // as null, and from the authorize given an empty dictionary, which arrives unchanged.
    ASSERT_GE(records.size(), 2u);
    EXPECT_TRUE(records[0].options.isNull());
    EXPECT_EQ(records[1].options, logintest::json("{}"));
}

TEST_F(LoginManagerTest, TheCheckBoxIsTheServicesOrUndefined)
{
    start();
    EXPECT_EQ(sync("getCheckBoxState", Value::array({ "sample" })), std::nullopt) << "before getServices:";
    call("getServices", Value::array({ "cb" }));
    // The default behaviour leaves the check box unset, which reads as undefined, as does an
    // unknown type.
    EXPECT_EQ(sync("getCheckBoxState", Value::array({ "sample" })), std::nullopt) << "a service without a check box";
    EXPECT_EQ(sync("getCheckBoxState", Value::array({ "nobody" })), std::nullopt);

    // A check box value, even false, is reported as that value. A new app is needed because the
    // behaviour only holds for services made after it is set.
    OauthSampleBehaviour ticked;
    ticked.checkBox = false;
    TGOauthSample::setBehaviour(ticked);
    start();
    call("getServices", Value::array({ "cb" }));
    EXPECT_EQ(sync("getCheckBoxState", Value::array({ "SAMPLE" })), Value(false));
}

TEST_F(LoginManagerTest, TheSystemsOwnSignInNeedsIOS13)
{
    // With version code 7 both providers are listed; with 6 only the sample is. The sample is last
    // either way.
    for (int const code : { 6, 7 }) {
        JTDeviceOSInfo::setSystemVersion(code);
        start(logintest::json(R"({"apple": "TGAppleOauth", "sample": "TGOauthSample"})"));
        call("getServices", Value::array({ "cb" }));
        auto listed = answers("cb").at(0).message();
        ASSERT_TRUE(listed.isArray());
        EXPECT_EQ(listed.asArray().size(), code == 7 ? 2u : 1u) << code;
        EXPECT_EQ(listed.asArray().back()["id"], Value("sample"));
    }
    // The version is set on JTDeviceOSInfo itself, not on the app, so it is reset for whatever
    // runs next.
    JTDeviceOSInfo::reset();
}

TEST_F(LoginManagerTest, ServicesLetGoOfTheirPageWhenTheManagersPageCloses)
{
    start();
    call("getServices", Value::array({ "cb" }));
    auto manager = objc::ref_cast<TGOauthManager>(*m_app->mainFrame()->pluginHost().pluginNamed("OAuth"));
    ASSERT_TRUE(manager && manager->oauthServices());
    auto service = manager->oauthServices()->at(0);
    EXPECT_EQ(service->JSFrameContext(), m_app->mainFrame());
    // Delivers the page-closing message straight to the manager. Afterwards neither it nor its
    // service keeps the frame.
    objc::send(manager, objc::Sel("onAppFrameWillClose:"), Ref<NSObject>(m_app->mainFrame()));
    EXPECT_EQ(service->JSFrameContext(), nullptr);
    EXPECT_EQ(manager->JSFrameContext(), nullptr);
}

}
