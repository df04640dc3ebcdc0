/*
 * Tests how the runtime makes service objects from class names, how device-wide feature providers
 * merge into every feature list, and that the app instance identifier survives a reload of the
 * user defaults. Three test classes are used: `SCFrameBase` as the required base, `SCProvider`
 * deriving from it with an initialiser that answers nil, and `SCStranger`, which does not derive
 * from it. The fixture registers the runtime classes and these three before each test, so name
 * lookups find them.
 */
#include "platform/foundation/json.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/registry.h"
#include "runtime/app/service_classes.h"
#include "runtime/app/tmb_feature_list.h"
#include "platform/foundation/user_defaults.h"
#include "platform/objc/class_builder.h"
#include "runtime/device/jt_device_info.h"
#include "runtime/register_runtime_classes.h"
#include "runtime/testing/test_app.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

using foundation::Value;

namespace {

class SCFrameBase : public NSObject {
    OBJC_CLASS(SCFrameBase, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<SCFrameBase>&) { }
};

class SCProvider : public SCFrameBase {
    OBJC_CLASS(SCProvider, SCFrameBase)
public:
    static void defineMethods(objc::ClassBuilder<SCProvider>&);
    // Answers null so that `makeServiceOf` can be checked against an initialiser that yields
    // nothing.
    Ref<NSObject> initWithNothing() { return nullptr; }
};

class SCStranger : public NSObject {
    OBJC_CLASS(SCStranger, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<SCStranger>&) { }
};

}

OBJC_DEFINE_CLASS(SCFrameBase)
OBJC_DEFINE_CLASS(SCProvider)
OBJC_DEFINE_CLASS(SCStranger)

void SCProvider::defineMethods(objc::ClassBuilder<SCProvider>& b) { b.method("initWithNothing", &SCProvider::initWithNothing); }

namespace {

class ServiceClasses : public testsupport::FreshProcessFixture {
protected:
    ServiceClasses()
    {
        runtime::registerRuntimeClasses();
        objc::registerClass<SCFrameBase>();
        objc::registerClass<SCProvider>();
        objc::registerClass<SCStranger>();
    }
};

TEST_F(ServiceClasses, MakeOnlyInstancesOfTheFramesBase)
{
    // The base class itself is accepted, and so is a subclass. Any other class, an unknown or
    // empty name, a nil-answering initialiser or an unregistered initialiser selector each answer
    // nothing.
    EXPECT_TRUE(runtime::makeServiceOf<SCFrameBase>("SCProvider"));
    EXPECT_TRUE(runtime::makeServiceOf<SCFrameBase>("SCFrameBase"));
    EXPECT_FALSE(runtime::makeServiceOf<SCFrameBase>("SCStranger")) << "a foreign class";
    EXPECT_FALSE(runtime::makeServiceOf<SCFrameBase>("SCNoSuchClass"));
    EXPECT_FALSE(runtime::makeServiceOf<SCFrameBase>(""));
    EXPECT_FALSE(runtime::makeServiceOf<SCFrameBase>("SCProvider", "initWithNothing")) << "an initialiser answering nil";
    EXPECT_FALSE(runtime::makeServiceOf<SCFrameBase>("SCProvider", "initWithUnknown:"));
}

TEST_F(ServiceClasses, TheDevicesProvidersJoinEveryFeatureListWithoutReplacingTheAppsOwn)
{
    // Device providers apply to every list built afterwards. The app's own "qq" entry wins over
    // the device's, "sample" is added, and "Speech", absent from the app's features, still gets
    // the device entry.
    TMBFeatureList::addDeviceExtends("Share", { { "sample", "TGShareSample" }, { "qq", "DeviceQQ" } });
    TMBFeatureList::addDeviceExtends("Speech", { { "sample", "TGSpeechSample" } });
    auto list = TMBFeatureList::create(*foundation::parseJson(R"({"Share": {"extends": {"qq": "AppQQ"}, "argument": "qq"}})"));
    EXPECT_EQ(Value(list->getPuginExtend("Share")), *foundation::parseJson(R"({"qq": "AppQQ", "sample": "TGShareSample"})"));
    EXPECT_EQ(list->getPuginInfo("Share")->argument(), Value("qq"));
    EXPECT_EQ(Value(list->getPuginExtend("Speech")), *foundation::parseJson(R"({"sample": "TGSpeechSample"})"));
    // After the reset, newly built lists carry no device entries.
    TMBFeatureList::resetDeviceExtends();
    EXPECT_TRUE(TMBFeatureList::create(Value())->getPuginExtend("Speech").empty());
}

TEST_F(ServiceClasses, TheAppInstanceIdentifierIsKeptAcrossLaunches)
{
    runtime::testing::TestApp app({});
    auto const first = JTDeviceInfo::uniqueAppInstanceIdentifier();
    // The identifier is 36 characters, and repeated calls answer the same value.
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(JTDeviceInfo::uniqueAppInstanceIdentifier(), first);
    // Reloading the defaults, as a new launch would, still gives the same value, so it is read
    // back from stored defaults.
    foundation::NSUserDefaults::standardUserDefaults()->reload();
    EXPECT_EQ(JTDeviceInfo::uniqueAppInstanceIdentifier(), first);
}

}
