/*
 * Test view controller whose life-cycle and rotation overrides record each call, and whose status
 * bar, home indicator and rotation queries answer from plain public fields that a test sets
 * beforehand. Every entry goes into the one static list returned by controllerLog, and nothing
 * here clears it, so entries from several controllers interleave in call order. Apart from
 * loadView, the life-cycle overrides only log and do not call the base class.
 */
#pragma once

// A view controller that logs its life-cycle calls as "name.call" into a shared list.

#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_view_controller.h"

#include <string>
#include <vector>

namespace uikittest {

// Returns the same function-local list on every call, so every controller and test shares one list
// through this reference.
std::vector<std::string>& controllerLog();

class LoggingController : public uikit::UIViewController {
    OBJC_CLASS(LoggingController, uikit::UIViewController)
public:
    explicit LoggingController(std::string name = "vc") : name(std::move(name)) { }

    void loadView() override;
    void viewDidLoad() override { log("viewDidLoad"); }
    void viewWillAppear(bool) override { log("viewWillAppear"); }
    void viewDidAppear(bool) override { log("viewDidAppear"); }
    void viewWillDisappear(bool) override { log("viewWillDisappear"); }
    void viewDidDisappear(bool) override { log("viewDidDisappear"); }
    void didReceiveMemoryWarning() override { log("didReceiveMemoryWarning"); }
    void willAnimateRotationToInterfaceOrientation(uikit::NSInteger orientation, uikit::NSTimeInterval) override
    {
        // The orientation is appended as a number; for example, orientation 3 logs
        // "vc.willAnimateRotation:3" for a controller named "vc".
        log("willAnimateRotation:" + std::to_string(orientation));
    }
    void didRotateFromInterfaceOrientation(uikit::NSInteger from) override { log("didRotate:" + std::to_string(from)); }

    bool prefersStatusBarHidden() const override { return statusBarHidden; }
    uikit::NSInteger preferredStatusBarStyle() const override { return statusBarStyle; }
    // Unlike the other queries, this one has no backing field and always answers slide.
    uikit::NSInteger preferredStatusBarUpdateAnimation() const override { return uikit::UIStatusBarAnimationSlide; }
    bool prefersHomeIndicatorAutoHidden() const override { return homeIndicatorHidden; }
    bool shouldAutorotate() const override { return autorotates; }
    uikit::NSUInteger supportedInterfaceOrientations() const override { return orientations; }

    void log(std::string const& call) const { controllerLog().push_back(name + "." + call); }

    std::string name;
    bool statusBarHidden { false };
    uikit::NSInteger statusBarStyle { uikit::UIStatusBarStyleDefault };
    bool homeIndicatorHidden { false };
    bool autorotates { true };
    uikit::NSUInteger orientations { uikit::UIInterfaceOrientationMaskAll };
};

}
