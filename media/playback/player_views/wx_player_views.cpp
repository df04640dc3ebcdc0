/*
 * Defines the runtime metadata of the WX classes, the WX overlay protocol made on first use, and
 * the sharedView class method of each of the two panel classes.
 */
#include "media/playback/player_views/wx_player_views.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(WXH5SwitchButton)
OBJC_DEFINE_CLASS(WXH5DanmuSwitchView)
OBJC_DEFINE_CLASS(WXH5VideoPlayOverlayView)
OBJC_DEFINE_CLASS(WXH5UIDirectionGestureRecognizer)
OBJC_DEFINE_CLASS(WXH5VideoVolumeView)
OBJC_DEFINE_CLASS(WXH5VideoBrightnessView)

objc::Protocol* WXH5VideoPlayOverlayViewProtocol()
{
    // A function-local static, so makeOverlayViewProtocol runs only on the first call and every
    // later call returns the same pointer; the language makes this first initialisation
    // thread-safe.
    static objc::Protocol* const protocol = makeOverlayViewProtocol("WXH5VideoPlayOverlayView");
    return protocol;
}

// Each panel class answers its own shared panel, kept for the rest of the process.

void WXH5VideoVolumeView::defineMethods(objc::ClassBuilder<WXH5VideoVolumeView>& b)
{
    b.classMethod("sharedView", &WXH5VideoVolumeView::sharedView);
}

Ref<WXH5VideoVolumeView> WXH5VideoVolumeView::sharedView()
{
    // Built once on the first call; leakRef gives up the owning reference so the instance is never
    // freed, and each call wraps the same pointer in a fresh Ref.
    static auto* const shared = static_cast<WXH5VideoVolumeView*>(objc::make<WXH5VideoVolumeView>()->init().leakRef());
    return Ref<WXH5VideoVolumeView>(shared);
}

void WXH5VideoBrightnessView::defineMethods(objc::ClassBuilder<WXH5VideoBrightnessView>& b)
{
    b.classMethod("sharedView", &WXH5VideoBrightnessView::sharedView);
}

Ref<WXH5VideoBrightnessView> WXH5VideoBrightnessView::sharedView()
{
    // Same scheme as the volume panel, with a separate static, so the two panels never share an
    // instance.
    static auto* const shared = static_cast<WXH5VideoBrightnessView*>(objc::make<WXH5VideoBrightnessView>()->init().leakRef());
    return Ref<WXH5VideoBrightnessView>(shared);
}
