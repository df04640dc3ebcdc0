#pragma once

// The root view controller: its view is the engine's container, it presents for the engine, and
// it carries out what the engine asks of the status bar, the home indicator, full screen and
// rotation. The application delegate keeps it as "h5ViewContoller" and forwards the engine's
// delegate calls to it.
//
// Its construction (the platform's init) reads the engine's settings, so make it after
// TMBCore initEngineWihtOptions:withRunMode:withDelegate:; without an engine it keeps its
// defaults. Every event it sends goes to the engine instance by dynamic send and its answer is
// ignored.
//
// Threading: main thread only, with a main loop installed. Lifetime: the application delegate
// holds it (through the navigation controller too) for the whole process.

#include "platform/uikit/ui_view_controller.h"

#include <cstdint>

class ViewController : public uikit::UIViewController {
    OBJC_CLASS(ViewController, uikit::UIViewController)
public:
    static void defineMethods(objc::ClassBuilder<ViewController>&);
    ViewController();

    void viewDidLoad() override;
    // Event 10 to the engine, then the platform's handling.
    void didReceiveMemoryWarning() override;

    bool showLoadingView() const { return m_showLoadingView; }
    void setShowLoadingView(bool show) { m_showLoadingView = show; }
    bool statusBarHiddenNotBecauseOfFullScreen() const { return m_statusBarHiddenNotBecauseOfFullScreen; }
    void setStatusBarHiddenNotBecauseOfFullScreen(bool hidden) { m_statusBarHiddenNotBecauseOfFullScreen = hidden; }
    bool qn_homeIndicatorAutoHidden() const { return m_homeIndicatorAutoHidden; }
    void setQn_homeIndicatorAutoHidden(bool hidden) { m_homeIndicatorAutoHidden = hidden; }

    // The engine's delegate calls (TMBCoreDelegate), forwarded by the application delegate.
    bool getStatusBarHidden() const;
    void setStatusBarHidden(bool hidden);
    long getStatusBarStyle() const;
    // Nothing happens, and nothing is stored, when the style is the application's already.
    void setStatusBarStyle(long style);
    // Nothing happens when the value is the current one.
    void setHomeIndicatorAutoHidden(bool hidden);
    void wantsFullScreen(bool fullScreen);

    // Hides or shows the bar through the application, then lets the controllers' answers
    // govern it (older systems instead move the view out of the bar's way).
    void qn_setStatusBarHidden(bool hidden);

    bool prefersStatusBarHidden() const override;
    uikit::NSInteger preferredStatusBarStyle() const override { return m_statusBarStyle; }
    uikit::NSInteger preferredStatusBarUpdateAnimation() const override { return uikit::UIStatusBarAnimationFade; }
    bool prefersHomeIndicatorAutoHidden() const override { return m_homeIndicatorAutoHidden; }

    bool shouldAutorotate() const override { return true; }
    // The engine settings' orientations.
    uikit::NSUInteger supportedInterfaceOrientations() const override;
    // The settings' answer for the orientation; portrait only without settings.
    bool shouldAutorotateToInterfaceOrientation(uikit::NSInteger orientation) const override;
    // A phone hides the bar in landscape (unless full screen keeps it hidden anyway) and shows it
    // again otherwise; a pad keeps it. Event 11 with the orientation follows in every case.
    void willAnimateRotationToInterfaceOrientation(uikit::NSInteger orientation, uikit::NSTimeInterval duration) override;

    // Test face: the full-screen flag, which has no accessor on the platform.
    bool isFullScreenForTesting() const { return m_isFullScreen; }

private:
    // Moves the view clear of a shown bar, or over the whole window, on older systems.
    void layOutAroundStatusBar(bool hidden);

    bool m_isFullScreen { false };
    std::int64_t m_statusBarStyle { 0 };
    bool m_showLoadingView { false };
    bool m_statusBarHiddenNotBecauseOfFullScreen { false };
    bool m_homeIndicatorAutoHidden { false };
};
