/*
 * Implements the player context. initWithFrame makes the container; the first creatFrame makes the
 * player view inside it, with this context as the view's delegate. The view's full-screen and
 * click reports become delegate calls and queued events. The full-screen exit moves the view back
 * into the container and restores the engine. destroy runs once, shared by the component's
 * explicit call and the destructor.
 */
#include "media/playback/video_component/wx_h5_video_context.h"

#include "media/playback/video/h5_video_play_view_delegate.h"
#include "media/playback/video/wx_h5_video_play_view_delegate.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/optional_send.h"

#include <algorithm>

using foundation::Value;

OBJC_DEFINE_CLASS(WXH5VideoContext)

void WXH5VideoContext::defineMethods(objc::ClassBuilder<WXH5VideoContext>& b)
{
    // The reports shared by every context are defined before this class's own methods.
    defineReports(b);
    b.method("initWithFrame:", &WXH5VideoContext::initWithFrame);
    b.method("creatFrame:withSetting:withStyles:", &WXH5VideoContext::creatFrame);
    b.method("destroy", &WXH5VideoContext::destroy);
    b.method(wxh5video::kEnterFullScreenNoDelay, &WXH5VideoContext::playerViewEnterFullScreenNoDelay);
    b.method(h5video::kExitFullScreen, &WXH5VideoContext::playerViewExitFullScreen);
    b.method(wxh5video::kExitFullScreenNoDelay, &WXH5VideoContext::playerViewExitFullScreenNoDelay);
    b.method(wxh5video::kClick, &WXH5VideoContext::clickEvent);
    b.property("videoPlayView", &WXH5VideoContext::videoPlayView);
    b.property("tVideoPlayView", &WXH5VideoContext::tVideoPlayView);
    b.property("delegate", &WXH5VideoContext::delegate, &WXH5VideoContext::setDelegate);
    b.conformsTo(wxh5video::WXH5VideoPlayViewDelegateProtocol());
}

// destroy is guarded by m_destroyed, so an earlier call from the component makes this one do
// nothing.
WXH5VideoContext::~WXH5VideoContext() { destroy(); }

Ref<WXH5VideoContext> WXH5VideoContext::initWithFrame(CGRect)
{
    m_tVideoPlayView = objc::make<uikit::UIView>();
    return Ref<WXH5VideoContext>(this);
}

void WXH5VideoContext::creatFrame(CGRect frame, Ref<WXH5VideoPlaySetting> setting, Ref<NSObject> styles)
{
    // After destroy, frame updates are ignored and no new player view is made.
    if (m_destroyed)
        return;
    m_tVideoPlayView->setFrame(frame);
    // Only the first call creates the player view. Later calls only resize it.
    if (!m_videoPlayView) {
        m_videoPlayView = objc::make<WXH5VideoPlayView>();
        m_videoPlayView->setDelegate(Ref<NSObject>(this));
        m_videoPlayView->creatWithFrame(frame, std::move(setting), std::move(styles));
        m_tVideoPlayView->addSubview(m_videoPlayView);
    }
    // In full screen the view is in the key window, sized to it.
    if (m_videoPlayView->superview() == m_tVideoPlayView)
        m_videoPlayView->setFrame(m_tVideoPlayView->bounds());
}

void WXH5VideoContext::destroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (m_videoPlayView)
        m_videoPlayView->destroy();
    // The view's exit from full screen came here; make sure the engine is back.
    leaveEngineFullScreen();
}

// Full screen.

void WXH5VideoContext::playerViewEnterFullScreenNoDelay(Ref<NSObject>, long orientation)
{
    // Forwarded as videoPlayerEnterFullScreen: with the orientation, only while the delegate is
    // alive and responds to it.
    objc::sendIfResponds(m_delegate.lock().get(), kEnterFullScreen, orientation);
}

long WXH5VideoContext::playerViewExitFullScreen(Ref<NSObject>)
{
    // Removing and re-adding the view puts it back on top inside the container.
    m_videoPlayView->removeFromSuperview();
    m_tVideoPlayView->addSubview(m_videoPlayView);
    long index = 0;
    if (auto host = m_tVideoPlayView->superview()) {
        auto const& siblings = host->subviews();
        // The container's position among its host's subviews. It stays 0 without a host. For
        // example, a container that is the third sibling gives 2.
        index = long(std::find(siblings.begin(), siblings.end(), m_tVideoPlayView) - siblings.begin());
    }
    // The engine is restored before the view is resized and the exit is reported.
    leaveEngineFullScreen();
    m_videoPlayView->setFrame(m_tVideoPlayView->bounds());
    reportExit();
    return index;
}

void WXH5VideoContext::playerViewExitFullScreenNoDelay(Ref<NSObject>, long orientation)
{
    objc::sendIfResponds(m_delegate.lock().get(), kExitFullScreen, orientation);
}

// Events.

void WXH5VideoContext::sendEvt(std::string const& name, std::optional<Value> const& params)
{
    // Absent params reach the delegate as a null object.
    objc::sendIfResponds(m_delegate.lock().get(), kSendEvent, name, params ? foundation::box(*params) : Ref<NSObject>());
}

objc::Protocol* WXH5VideoContextDelegateProtocol()
{
    static objc::Protocol* const protocol = [] {
        // Every entry is optional, third field false; the component implements all three.
        auto* made = objc::Protocol::create("WXH5VideoContextDelegate", {
            { objc::Sel(WXH5VideoContext::kSendEvent), "v@:@@", false, true },
            { objc::Sel(WXH5VideoContext::kEnterFullScreen), "v@:q", false, true },
            { objc::Sel(WXH5VideoContext::kExitFullScreen), "v@:q", false, true },
        });
        objc::registerProtocol(made);
        return made;
    }();
    return protocol;
}
