#pragma once

// What both player contexts (the script front end's H5VideoContext and the page component's
// WXH5VideoContext) do alike with their view's reports: the events they make of them, with
// their parameters, posted for a later turn of the main loop in the order of posting and then
// handed to the context's own sendEvt; and the engine's full screen, which a context switches
// on when its view entered unless the engine already was, and back only then.
//
// Threading: main thread only. A posted event (runtime::runLater) holds the context weakly and
// reaches only a live one.

#include "media/playback/video/h5_video_play_view_delegate.h"
#include "platform/foundation/value.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/object.h"

#include <optional>
#include <string>

class VideoContextBase : public NSObject {
public:
    void playerViewPlay(Ref<NSObject>) { asyncSendEvt("play"); }
    void playerViewPause(Ref<NSObject>) { asyncSendEvt("pause"); }
    void playerViewEnded(Ref<NSObject>) { asyncSendEvt("ended"); }
    void playerViewBuffering(Ref<NSObject>) { asyncSendEvt("waiting"); }
    void playerViewPlayerError(Ref<NSObject>, Ref<NSObject>) { asyncSendEvt("error"); }
    // {"detail": {"currentTime", "duration"}}; the current time is the total when it passed a
    // total greater than 0.
    void playerViewTimeUpdate(Ref<NSObject> view, float current, float total);
    // The engine to full screen unless it already was; then "fullscreenchange" with
    // {"detail": {"fullScreen": true, "direction": "vertical" or "horizontal"}}.
    void playerViewEnterFullScreen(Ref<NSObject> view, long orientation);
    // The view's dictionaries as they are.
    void clickFullScreenEvent(Ref<NSObject> detail);
    void controlstoggleEvent(Ref<NSObject> detail);

    // Only while this context has the engine in full screen: the status bar hidden or shown.
    void hideStatusBar();
    void showStatusBar();
    bool fullScreen() const { return m_fullScreen; }

    void asyncSendEvt(std::string const& name, std::optional<foundation::Value> params = std::nullopt);
    virtual void sendEvt(std::string const& name, std::optional<foundation::Value> const& params) = 0;

protected:
    VideoContextBase() = default;

    // The report selectors above and the status bar's, for a context class's defineMethods.
    template<class T>
    static void defineReports(objc::ClassBuilder<T>& b);

    // The engine back out of full screen when this context put it there.
    void leaveEngineFullScreen();
    // "fullscreenchange" with {"detail": {"fullScreen": false, "direction": "vertical"}}.
    void reportExit();

private:
    bool m_fullScreen { false };
};

template<class T>
void VideoContextBase::defineReports(objc::ClassBuilder<T>& b)
{
    b.method(h5video::kEnterFullScreen, &T::playerViewEnterFullScreen);
    b.method(h5video::kPlay, &T::playerViewPlay);
    b.method(h5video::kPause, &T::playerViewPause);
    b.method(h5video::kEnded, &T::playerViewEnded);
    b.method(h5video::kBuffering, &T::playerViewBuffering);
    b.method(h5video::kError, &T::playerViewPlayerError);
    b.method(h5video::kTimeUpdate, &T::playerViewTimeUpdate);
    b.method(h5video::kClickFullScreen, &T::clickFullScreenEvent);
    b.method(h5video::kControlsToggle, &T::controlstoggleEvent);
    b.method("hideStatusBar", &T::hideStatusBar);
    b.method("showStatusBar", &T::showStatusBar);
}
