#pragma once

// A fresh process's UI state on a virtual-clock main loop, with a key window whose root
// controller has appeared, the drawing module's classes registered (views draw, text
// measures), and a delegate that logs what the runtime's views tell it.

#include "platform/foundation/ns_date.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "runtime/drawing/runtime_drawing.h"
#include "runtime/register_runtime_classes.h"
#include "tests/support/fresh_process_fixture.h"

#include <string>
#include <vector>

namespace runtimeuitest {

// Each call it hears as one line: "hudWasHidden", "clicked 1", "date 2024/03/05 14:07:00",
// "cancel", "longPress 0 url path".
class UIDelegateLog : public NSObject {
    OBJC_CLASS(UIDelegateLog, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIDelegateLog>&);
    void hudWasHidden(Ref<NSObject> sender);
    void clicked(Ref<NSObject> sender, uikit::NSInteger index);
    void didSelectDate(Ref<foundation::NSDate> date, Ref<NSObject> picker);
    void didCancleSelect(Ref<NSObject> picker);
    void longPressForIndex(uikit::NSInteger index, std::string const& url, std::string const& path, Ref<NSObject> slider);

    std::vector<std::string> calls;
    std::vector<Ref<NSObject>> senders;
};

class RuntimeUIFixture : public testsupport::FreshProcessFixture {
protected:
    RuntimeUIFixture()
    {
        runtime::registerRuntimeClasses();
        runtime::registerDrawingClasses();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        loop.runUntilIdle();
    }

    void TearDown() override
    {
        foundation::NSDate::setNowForTesting(std::nullopt);
        FreshProcessFixture::TearDown();
    }

    Ref<uikit::UIWindow> window = objc::make<uikit::UIWindow>(uikit::UIScreen::mainScreen()->bounds());
    Ref<uikit::UIViewController> root = objc::make<uikit::UIViewController>();
    Ref<UIDelegateLog> delegate = objc::make<UIDelegateLog>();
};

}
