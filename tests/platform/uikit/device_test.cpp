/*
 * Checks that UIDevice and UIScreen, reached by sending selectors to their class objects, answer
 * with the values set through UIDevice's static setters. The idiom setter also decides whether the
 * device responds to userInterfaceIdiom at all. A screen's brightness is held between zero and
 * one.
 */
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_screen.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

using namespace uikit;

namespace {

using DeviceTest = uikittest::UIKitFixture;

TEST_F(DeviceTest, TheIdiomIsAPhoneAPadOrNotAnsweredAtAll)
{
    struct Case {
        bool answers;
        NSInteger idiom;
    };
    for (auto const& c : { Case { true, UIUserInterfaceIdiomPhone }, Case { true, UIUserInterfaceIdiomPad }, Case { false, 0 } }) {
        // The trace shows the idiom, or a fixed marker for the case that does not answer.
        SCOPED_TRACE(c.answers ? c.idiom : -9);
        UIDevice::setAnswersUserInterfaceIdiom(c.answers);
        UIDevice::setUserInterfaceIdiom(c.idiom);
        auto device = objc::sendClass<Ref<NSObject>>("UIDevice", "currentDevice");
        EXPECT_EQ(device->className(), "UIDevice");
        EXPECT_TRUE(device->isKindOfClass(UIDevice::staticClass()));
        // ASSERT ends the test if the selector's presence does not follow the setter, so the idiom
        // is sent only when the device answers it.
        ASSERT_EQ(device->respondsToSelector("userInterfaceIdiom"), c.answers);
        if (c.answers) {
            EXPECT_EQ(objc::send<NSInteger>(device, "userInterfaceIdiom"), c.idiom);
        }
    }
}

TEST_F(DeviceTest, VersionAndOrientationAreSettable)
{
    UIDevice::setSystemVersion("13.2");
    EXPECT_EQ(objc::send<std::string>(UIDevice::currentDevice(), "systemVersion"), "13.2");

    int notified = 0;
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIDeviceOrientationDidChangeNotification, nullptr, [&](auto const&) { ++notified; });
    // Setting the same orientation twice must post the change notification only once, so the
    // counter ends at 1.
    UIDevice::setOrientation(UIDeviceOrientationLandscapeLeft);
    UIDevice::setOrientation(UIDeviceOrientationLandscapeLeft);
    // The observer is removed before the checks, so the lambda holding a reference to the local
    // counter is not called after the test.
    center.removeObserver(this);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(objc::send<NSInteger>(UIDevice::currentDevice(), "orientation"), UIDeviceOrientationLandscapeLeft);
}

TEST_F(DeviceTest, ScreenBrightnessIsClamped)
{
    auto screen = objc::sendClass<Ref<NSObject>>("UIScreen", "mainScreen");
    objc::send(screen, "setBrightness:", 1.5);
    EXPECT_EQ(objc::send<CGFloat>(screen, "brightness"), 1.0);
    objc::send(screen, "setBrightness:", -0.5);
    EXPECT_EQ(objc::send<CGFloat>(screen, "brightness"), 0.0);
    EXPECT_EQ(objc::send<CGFloat>(screen, "scale"), 3.0);
}

}
