#include "tests/bridge/navigator/navigator_fixture.h"

#include "bridge/navigator/tg_permission_probe.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"

#include <map>
#include <optional>

namespace navigatortest {

// What each stand-in permission class answers; none stands for nil.
inline std::map<std::string, std::optional<std::string>>& probeAnswers()
{
    static std::map<std::string, std::optional<std::string>> answers;
    return answers;
}

inline Ref<NSObject> probeAnswer(std::string const& className)
{
    // operator[] inserts an empty optional for a name not in the map. Such a class therefore
    // answers nil.
    auto const& answer = probeAnswers()[className];
    // An empty optional becomes a null Ref, which the probe sees as nil.
    return answer ? Ref<NSObject>(foundation::NSString::create(*answer)) : nullptr;
}

}

// Stand-ins registered under the names of the permission classes of later plugins.
#define PERMISSION_STAND_IN(Type, ClassName, Method)                                          \
    class Type : public NSObject {                                                            \
        OBJC_CLASS_NAMED(Type, NSObject, ClassName)                                           \
    public:                                                                                   \
        static void defineMethods(objc::ClassBuilder<Type>& b) { b.classMethod(Method, &answer); } \
        static Ref<NSObject> answer() { return navigatortest::probeAnswer(ClassName); }       \
    };                                                                                        \
    OBJC_DEFINE_CLASS(Type)

// Each line expands to a class registered under the given class name, with one class method of the
// given name answering probeAnswer for that name.
PERMISSION_STAND_IN(StandInCamera, "TGCamera", "authorizationStatusForVideoType")
PERMISSION_STAND_IN(StandInGallery, "TGGallery", "authorizationStatus")
PERMISSION_STAND_IN(StandInGeolocation, "TGGeolocation", "locationAuthorized")
PERMISSION_STAND_IN(StandInPush, "TGPush", "notificationAuthorized")
PERMISSION_STAND_IN(StandInRecord, "TGRecord", "authorizationStatusForRecord")

// Classes a build might hold under a permission class's name but with an unusable method.
class ProbeWithArgument : public NSObject {
    OBJC_CLASS(ProbeWithArgument, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<ProbeWithArgument>& b) { b.classMethod("authorizationStatusForVideoType", &answer); }
    // The method takes an argument, and the probe answers unknown for this class although the
    // method would return "authorized".
    static Ref<NSObject> answer(long) { return foundation::NSString::create("authorized"); }
};
OBJC_DEFINE_CLASS(ProbeWithArgument)

class ProbeAnsweringNumber : public NSObject {
    OBJC_CLASS(ProbeAnsweringNumber, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<ProbeAnsweringNumber>& b) { b.classMethod("authorizationStatusForVideoType", &answer); }
    // The method answers a plain number, not a string object, which the probe also turns into
    // unknown.
    static long answer() { return 3; }
};
OBJC_DEFINE_CLASS(ProbeAnsweringNumber)

namespace navigatortest {
namespace {

class Permissions : public NavigatorFixture {
protected:
    // Registration and the map are both redone for each test, so a test that edits the map leaves
    // no trace in the next.
    Permissions()
    {
        objc::registerClass<StandInCamera>();
        objc::registerClass<StandInGallery>();
        objc::registerClass<StandInGeolocation>();
        objc::registerClass<StandInPush>();
        objc::registerClass<StandInRecord>();
        // TGPush answers nil, and TGRecord answers "granted", which is not an authorization
        // string. Both therefore end up as "unknown".
        probeAnswers() = {
            { "TGCamera", "authorized" },
            { "TGGallery", "denied" },
            { "TGGeolocation", "notDetermined" },
            { "TGPush", std::nullopt },
            { "TGRecord", "granted" },
        };
    }
};

TEST_F(Permissions, CheckPermissionAsksTheClassOfTheName)
{
    struct Case {
        Value name;
        char const* answer;
    };
    // Names match without regard to case. A known name whose class is absent, answers nil or
    // answers an unrecognised string gives "unknown". A name outside the probe's set, including
    // empty and null, gives "unsupported". For example, "location" reaches TGGeolocation, whose
    // "notDetermined" becomes "undetermined".
    for (auto const& c : std::vector<Case> {
             { "camera", "authorized" },
             { "CAMERA", "authorized" },
             { "Gallery", "denied" },
             { "location", "undetermined" },
             // The push service before its first settings refresh answers nil.
             { "NOTIFITION", "unknown" },
             // Not one of the authorization strings.
             { "RECORD", "unknown" },
             // No class of that name in this build.
             { "CONTACTS", "unknown" },
             { "BLUETOOTH", "unsupported" },
             { "", "unsupported" },
             { Value(), "unsupported" },
         }) {
        SCOPED_TRACE(c.name.asString());
        EXPECT_EQ(sync("checkPermission", Value::array({ c.name })), Value(c.answer));
    }
}

TEST(PermissionProbe, AClassThatIsMissingOrCannotBeAskedGivesUnknown)
{
    objc::registerClass<StandInCamera>();
    probeAnswers()["TGCamera"] = "authorized";
    struct Case {
        objc::Class* cameraClass;
        char const* answer;
    };
    for (auto const& c : std::vector<Case> {
             { StandInCamera::staticClass(), "authorized" },
             { nullptr, "unknown" },
             { ProbeWithArgument::staticClass(), "unknown" },
             { ProbeAnsweringNumber::staticClass(), "unknown" },
             { NSObject::staticClass(), "unknown" },
         }) {
        SCOPED_TRACE(c.cameraClass ? c.cameraClass->name() : "none");
        // The injected lookup swaps in the case's class for TGCamera only and resolves every other
        // name through the real registry. A null class acts as a build without the class, and
        // plain NSObject as one without the method.
        auto lookup = [&](std::string_view name) { return name == "TGCamera" ? c.cameraClass : objc::classNamed(name); };
        EXPECT_EQ(TGPermissionProbe::checkPermission("CAMERA", lookup), c.answer);
    }
}

TEST(PermissionProbe, CodesOfTheAuthorizationStrings)
{
    auto codeOf = [](char const* text) { return TGPermissionProbe::getStatusWithAuthStr(foundation::NSString::create(text).get()); };
    EXPECT_EQ(codeOf("authorized"), TGPermissionProbe::kAuthorized);
    EXPECT_EQ(codeOf("denied"), TGPermissionProbe::kDenied);
    EXPECT_EQ(codeOf("notDetermined"), TGPermissionProbe::kUndetermined);
    // The strings are matched exactly, so "Authorized" with a capital letter is unknown. Nil and
    // non-string objects are unknown too.
    EXPECT_EQ(codeOf("Authorized"), TGPermissionProbe::kUnknown);
    EXPECT_EQ(TGPermissionProbe::getStatusWithAuthStr(nullptr), TGPermissionProbe::kUnknown);
    EXPECT_EQ(TGPermissionProbe::getStatusWithAuthStr(foundation::NSNumber::numberWithInt(0).get()), TGPermissionProbe::kUnknown);
    // Code 4 is the one answered as "unsupported".
    EXPECT_EQ(TGPermissionProbe::answerForCode(4), "unsupported");
}

TEST_F(Permissions, RequestPermissionAnswersUnsupportedToACallbackId)
{
    // The second array element is the callback id the answer goes to.
    auto const answered = exec("requestPermission", Value::array({ "CAMERA", "cb" }));
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].status(), 1);
    EXPECT_EQ(answered[0].message(), Value::dictionary({ { "result", "unsupported" } }));

    // With a numeric callback id nothing is sent, so the recorder still holds only the first
    // answer.
    exec("requestPermission", Value::array({ "CAMERA", 7 }));
    EXPECT_EQ(app.recorder().results().size(), 1u);
}

}
}
